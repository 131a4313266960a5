// Changing the tool: the settings of every brush used are kept, imported brushes get theirs from
// the engine on first use, and the last and recent brushes are remembered.
#include "bridge/engine_calls.h"
#include "base/async.h"
#include "editor/editor_controller.h"
#include "editor/tool_ids.h"
#include "lettering/lettering_controller.h"
#include "tools/brush_library.h"

namespace quvrel {

namespace {
constexpr qsizetype kRecentBrushes = 6;
}

void EditorController::selectTool(const QString& id) {
  if (!brushSettings_.contains(id) && isImportedBrushId(id) && BrushLibrary::instance().findBrush(id)) {
    if (std::optional<BrushSettings> settings = engineBrushSettings(id)) brushSettings_.insert(id, *settings);
  }
  if (!brushSettings_.contains(id) && !isNonBrushToolId(id)) return;
  if (isLetteringTool() && !isLetteringToolId(id)) lettering().deselect();
  currentTool_ = id;
  if (isLetteringToolId(id)) {
    letteringPanelWaiting_ = false;
    startDetached(lettering().ensureFontsLoaded());
  }
  if (!isEraserToolId(id) && !isNonBrushToolId(id)) {
    lastBrush_ = id;
    recentBrushes_.removeAll(id);
    recentBrushes_.prepend(id);
    while (recentBrushes_.size() > kRecentBrushes) recentBrushes_.removeLast();
  }
  pushBrushToEngine();
  notify();
}

}  // namespace quvrel
