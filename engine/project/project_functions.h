/*
 * Gives callers a flat set of functions over a project, its pages and its panels. Pages and panels
 * are named by 64-bit ids rather than by pointers, so a caller can keep plain numbers between
 * calls. A panel's picture is worked on through a separate drawing session, which is opened for
 * the panel, owned by the caller, and handed to the store call together with a panel id. The
 * preset, polygon and grid functions take no project and can be used before one exists.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/project.h"

// The engine functions of a project, by the names and with the arguments and results the
// bridge's dispatch uses. Each is a thin call into Project; failures throw EngineError.
namespace quvrel::engine {

// The default for the lettering stands only in this declaration; C++ does not allow the definition
// to repeat it.
std::unique_ptr<Project> engineCreateFromSheet(const std::string& path, const std::string& title,
                                               const std::string& text, std::int32_t dpi, const DrawingSession& sheet,
                                               const std::string& lettering = {});
void engineSaveProject(Project& p);
void engineSaveProjectAs(Project& p, const std::string& path);
ProjectInfo engineProjectInfo(const Project& p);
std::string engineProjectExtension();
void engineMarkSaved(Project& p);
bool enginePageCanUndo(const Project& p);
bool enginePageCanRedo(const Project& p);
void engineSetProjectUid(Project& p, const std::string& uid);  // the project's synchronisation identity

std::uint64_t engineInsertPage(Project& p, std::int32_t position, const LayoutPreset& layout);
std::uint64_t engineDuplicatePage(Project& p, std::uint64_t pageId);
void engineDeletePage(Project& p, std::uint64_t pageId);
// Id and position are both integers, so swapped arguments would still compile, converted silently.
void engineMovePage(Project& p, std::uint64_t pageId, std::int32_t newPosition);

std::vector<LayoutPreset> engineDefaultLayoutPresets();
std::vector<PagePreset> enginePagePresets();
PageFormat enginePagePreset(const std::string& presetId, std::int32_t dpi);
std::vector<std::vector<PagePoint>> engineLayoutPolygons(const PageFormat& format, const LayoutPreset& layout);
LayoutPreset engineGridLayout(std::uint8_t columns, std::uint8_t rows);
void engineSetPageLayout(Project& p, std::uint64_t pageId, const LayoutPreset& layout);
std::uint64_t engineAddPanel(Project& p, std::uint64_t pageId, const std::vector<PagePoint>& corners);
std::uint64_t engineSplitPanel(Project& p, std::uint64_t panelId, float x1, float y1, float x2, float y2);
void engineRemovePanel(Project& p, std::uint64_t panelId);
void engineBeginPanelEdit(Project& p);
void engineEndPanelEdit(Project& p);
bool engineMovePanelCorner(Project& p, std::uint64_t panelId, std::int32_t corner, float x, float y);
bool engineMovePanelEdge(Project& p, std::uint64_t panelId, std::int32_t edge, float offset, bool neighboursFollow);
bool enginePageUndo(Project& p);
bool enginePageRedo(Project& p);

bool enginePanelHasLayers(Project& p, std::uint64_t panelId);
std::unique_ptr<DrawingSession> engineOpenPanelSession(Project& p, std::uint64_t panelId,
                                                       const std::string& coloursLayer);
void engineStorePanelSession(Project& p, std::uint64_t panelId, const DrawingSession& session);
// Test the optional before reading it: an empty one differs from a vector of no bytes.
std::optional<std::vector<std::uint8_t>> engineProjectThumbnail(Project& p, std::uint64_t id);

}  // namespace quvrel::engine
