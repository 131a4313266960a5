/*
 * Passes calls on to a member of the given Project, or to page format and layout functions that
 * need no project, and returns the result unchanged. Nothing is kept between calls and no
 * exception is caught, so whatever the called code throws reaches the caller as it was thrown.
 * Arguments are not checked here either. The project is borrowed for the length of the call, while
 * a project or drawing session returned as a unique_ptr belongs to the caller.
 */
#include "project/project_functions.h"

#include "project/page_formats.h"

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
bool enginePageCanUndo(const Project& p) { return p.canUndoPageEdit(); }
bool enginePageCanRedo(const Project& p) { return p.canRedoPageEdit(); }
void engineSetProjectUid(Project& p, const std::string& uid) { p.setUid(uid); }

std::uint64_t engineInsertPage(Project& p, std::int32_t position, const LayoutPreset& layout) {
  return p.insertPage(position, layout);
}
std::uint64_t engineDuplicatePage(Project& p, std::uint64_t pageId) { return p.duplicatePage(pageId); }
void engineDeletePage(Project& p, std::uint64_t pageId) { p.deletePage(pageId); }
void engineMovePage(Project& p, std::uint64_t pageId, std::int32_t newPosition) { p.movePage(pageId, newPosition); }

std::vector<LayoutPreset> engineDefaultLayoutPresets() { return layoutPresetCatalogue(); }
std::vector<PagePreset> enginePagePresets() { return pageFormatCatalogue(); }
PageFormat enginePagePreset(const std::string& presetId, std::int32_t dpi) { return pageFormatDefaults(presetId, dpi); }
std::vector<std::vector<PagePoint>> engineLayoutPolygons(const PageFormat& format, const LayoutPreset& layout) {
  return layoutPolygons(format, layout);
}
// Both counts are bytes, so a wider value is cut before it gets here: 256 arrives as 0 columns.
LayoutPreset engineGridLayout(std::uint8_t columns, std::uint8_t rows) { return gridLayout(columns, rows); }
void engineSetPageLayout(Project& p, std::uint64_t pageId, const LayoutPreset& layout) { p.setPageLayout(pageId, layout); }
std::uint64_t engineAddPanel(Project& p, std::uint64_t pageId, const std::vector<PagePoint>& corners) {
  return p.addPanel(pageId, corners);
}
std::uint64_t engineSplitPanel(Project& p, std::uint64_t panelId, float x1, float y1, float x2, float y2) {
  // The four floats are paired in order into the two points of the cut: 10, 0, 10, 297 becomes
  // (10, 0) and (10, 297).
  return p.splitPanel(panelId, {x1, y1}, {x2, y2});
}
void engineRemovePanel(Project& p, std::uint64_t panelId) { p.removePanel(panelId); }
// Begin and end are separate calls with no guard object between them, so a caller that leaves
// early by an exception has to make the end call itself.
void engineBeginPanelEdit(Project& p) { p.beginPanelEdit(); }
void engineEndPanelEdit(Project& p) { p.endPanelEdit(); }
bool engineMovePanelCorner(Project& p, std::uint64_t panelId, std::int32_t corner, float x, float y) {
  // The corner index goes on as given, negative or too large values included.
  return p.movePanelCorner(panelId, corner, {x, y});
}
bool engineMovePanelEdge(Project& p, std::uint64_t panelId, std::int32_t edge, float offset, bool neighboursFollow) {
  return p.movePanelEdge(panelId, edge, offset, neighboursFollow);
}
bool enginePageUndo(Project& p) { return p.undoPageEdit(); }
bool enginePageRedo(Project& p) { return p.redoPageEdit(); }

bool enginePanelHasLayers(Project& p, std::uint64_t panelId) { return p.panelHasLayers(panelId); }
std::unique_ptr<DrawingSession> engineOpenPanelSession(Project& p, std::uint64_t panelId,
                                                       const std::string& coloursLayer) {
  return p.openPanelSession(panelId, coloursLayer);
}
// The session comes in as a const reference, so storing it leaves ownership with the caller.
void engineStorePanelSession(Project& p, std::uint64_t panelId, const DrawingSession& session) {
  p.storePanelSession(panelId, session);
}
std::optional<std::vector<std::uint8_t>> engineProjectThumbnail(Project& p, std::uint64_t id) {
  return p.thumbnail(id);
}

}  // namespace quvrel::engine
