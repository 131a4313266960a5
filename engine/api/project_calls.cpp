// The project's engine functions: creating, opening and saving project files, the project's
// records, its pages, and the drawing sessions of its panels. The dispatch holds the project's
// lock around each; storing a panel reads its sheet under the sheet's own lock only for as long as
// it takes to copy its layers.
#include "api/drawing_session_object.h"
#include "api/engine_functions.h"
#include "api/project_object.h"
#include "lettering/item_json.h"
#include "project/project_functions.h"

namespace quvrel::engine {

namespace {
using ProjectRef = std::shared_ptr<ProjectObject>;

ProjectRef wrap(std::unique_ptr<Project> project) { return std::make_shared<ProjectObject>(std::move(project)); }
}  // namespace

ProjectRef engineCreateProject(const std::string& path, const std::string& title, const std::string& text,
                               const PageFormat& pageGeometry, std::int32_t pageCount, const LayoutPreset& pageLayout,
                               bool cover) {
  return wrap(Project::createAlbum(path, title, text, pageGeometry, pageCount, pageLayout, cover));
}

// The sizes are the sheet's width and height in millimetres, then its resolution and its number
// of sheets.
ProjectRef engineCreateDrawing(const std::string& path, const std::string& title, const std::string& text,
                               float firstSizeValue, float secondSizeValue, std::int32_t number,
                               std::int32_t roundedNumber) {
  return wrap(Project::createDrawing(path, title, text, firstSizeValue, secondSizeValue, number, roundedNumber));
}

ProjectRef engineCreateFromSheet(const std::string& path, const std::string& title, const std::string& text,
                                 std::int32_t number, const std::shared_ptr<DrawingSessionObject>& sheet) {
  sheet->settleMarks();
  return wrap(Project::createFromSheet(path, title, text, number, sheet->session(),
                                       itemsText(sheet->lettering().states())));
}

ProjectRef engineOpenProject(const std::string& path) { return wrap(Project::open(path)); }

void engineSaveProject(const ProjectRef& project) {
  engineSaveProject(project->project());
}
void engineSaveProjectAs(const ProjectRef& project, const std::string& path) {
  engineSaveProjectAs(project->project(), path);
}
ProjectInfo engineProjectInfo(const ProjectRef& project) {
  return engineProjectInfo(project->project());
}
void engineMarkSaved(const ProjectRef& project) {
  engineMarkSaved(project->project());
}
bool enginePageCanUndo(const ProjectRef& project) { return enginePageCanUndo(project->project()); }
bool enginePageCanRedo(const ProjectRef& project) { return enginePageCanRedo(project->project()); }
void engineSetProjectUid(const ProjectRef& project, const std::string& identifier) {
  engineSetProjectUid(project->project(), identifier);
}
// Writes the cloud id into a project file that no editor holds open; the empty id detaches a
// conflict copy from the cloud so that it lives on as a project of its own.
void engineResolveConflictCopy(const std::string& localPath, const std::string& text) {
  Project::open(localPath)->setUid(text);
}

// The cloud id a project file carries, read without an editor holding the file; "" when none.
std::string engineProjectCloudId(const std::string& text) { return Project::open(text)->info().uid; }

std::uint64_t engineInsertPage(const ProjectRef& project, std::int32_t position, const LayoutPreset& layout) {
  return engineInsertPage(project->project(), position, layout);
}
std::uint64_t engineDuplicatePage(const ProjectRef& project, std::uint64_t pageId) {
  return engineDuplicatePage(project->project(), pageId);
}
void engineDeletePage(const ProjectRef& project, std::uint64_t pageId) {
  engineDeletePage(project->project(), pageId);
}
void engineMovePage(const ProjectRef& project, std::uint64_t pageId, std::int32_t newPosition) {
  engineMovePage(project->project(), pageId, newPosition);
}

void engineSetPageLayout(const ProjectRef& project, std::uint64_t pageId, const LayoutPreset& layout) {
  engineSetPageLayout(project->project(), pageId, layout);
}
std::uint64_t engineAddPanel(const ProjectRef& project, std::uint64_t pageId, const std::vector<PagePoint>& cornerPoints) {
  return engineAddPanel(project->project(), pageId, cornerPoints);
}
std::uint64_t engineSplitPanel(const ProjectRef& project, std::uint64_t panelId, float x1, float y1, float x2, float y2) {
  return engineSplitPanel(project->project(), panelId, x1, y1, x2, y2);
}
void engineRemovePanel(const ProjectRef& project, std::uint64_t panelId) {
  engineRemovePanel(project->project(), panelId);
}
void engineBeginPanelEdit(const ProjectRef& project) { engineBeginPanelEdit(project->project()); }
void engineEndPanelEdit(const ProjectRef& project) { engineEndPanelEdit(project->project()); }
bool engineMovePanelCorner(const ProjectRef& project, std::uint64_t panelId, std::int32_t handleIndex, float x, float y) {
  return engineMovePanelCorner(project->project(), panelId, handleIndex, x, y);
}
bool engineMovePanelEdge(const ProjectRef& project, std::uint64_t id, std::int32_t index, float value, bool flag) {
  return engineMovePanelEdge(project->project(), id, index, value, flag);
}
bool enginePageUndo(const ProjectRef& project) { return enginePageUndo(project->project()); }
bool enginePageRedo(const ProjectRef& project) { return enginePageRedo(project->project()); }

bool enginePanelHasLayers(const ProjectRef& project, std::uint64_t panelId) {
  return enginePanelHasLayers(project->project(), panelId);
}
std::shared_ptr<DrawingSessionObject> engineOpenPanelSession(const ProjectRef& project, std::uint64_t panelId,
                                                             const std::string& coloursLayerName) {
  Project& p = project->project();
  std::unique_ptr<DrawingSession> session = engineOpenPanelSession(p, panelId, coloursLayerName);
  const std::string lettering = p.panelLettering(panelId);
  return std::make_shared<DrawingSessionObject>(std::move(session),
                                                lettering.empty() ? std::vector<ItemState>{} : itemsFromText(lettering));
}
void engineStorePanelSession(const ProjectRef& project, std::uint64_t panelId,
                             const std::shared_ptr<DrawingSessionObject>& panelSession) {
  Project::SheetSnapshot snapshot;
  {
    // The artist may draw on while the project is written: only the copy of the layers (shared
    // tiles) is taken under the sheet's lock.
    const auto sheetGuard = panelSession->lock();
    panelSession->settleMarks();
    snapshot = Project::snapshot(panelSession->session());
    snapshot.lettering = itemsText(panelSession->lettering().states());
  }
  const auto guard = project->lock();
  project->project().storePanelSnapshot(panelId, std::move(snapshot));
}
std::optional<std::vector<std::uint8_t>> engineProjectThumbnail(const ProjectRef& project, std::uint64_t id) {
  return engineProjectThumbnail(project->project(), id);
}

}  // namespace quvrel::engine
