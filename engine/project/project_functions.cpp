#include "project/project_functions.h"

namespace quvrel::engine {

std::unique_ptr<Project> engineCreateFromSheet(const std::string& path, const std::string& title,
                                               const std::string& text, std::int32_t dpi, const DrawingSession& sheet,
                                               const std::string& lettering) {
  return Project::createFromSheet(path, title, text, dpi, sheet, lettering);
}
void engineSaveProject(Project& p) { p.save(); }
void engineSaveProjectAs(Project& p, const std::string& path) { p.saveAs(path); }
ProjectInfo engineProjectInfo(const Project& p) { return p.info(); }
std::string engineProjectExtension() { return Project::kExtension; }
void engineMarkSaved(Project& p) { p.markSaved(); }
bool engineIsDirty(const Project& p) { return p.isDirty(); }
void engineSetProjectUid(Project& p, const std::string& uid) { p.setUid(uid); }

std::uint64_t engineInsertPage(Project& p, std::int32_t position, const LayoutPreset& layout) {
  return p.insertPage(position, layout);
}
std::uint64_t engineDuplicatePage(Project& p, std::uint64_t pageId) { return p.duplicatePage(pageId); }
void engineDeletePage(Project& p, std::uint64_t pageId) { p.deletePage(pageId); }
void engineMovePage(Project& p, std::uint64_t pageId, std::int32_t newPosition) { p.movePage(pageId, newPosition); }

bool enginePanelHasLayers(Project& p, std::uint64_t panelId) { return p.panelHasLayers(panelId); }
std::unique_ptr<DrawingSession> engineOpenPanelSession(Project& p, std::uint64_t panelId,
                                                       const std::string& coloursLayer) {
  return p.openPanelSession(panelId, coloursLayer);
}
void engineStorePanelSession(Project& p, std::uint64_t panelId, const DrawingSession& session) {
  p.storePanelSession(panelId, session);
}
std::optional<std::vector<std::uint8_t>> engineProjectThumbnail(Project& p, std::uint64_t id) {
  return p.thumbnail(id);
}

}  // namespace quvrel::engine
