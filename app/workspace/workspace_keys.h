#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "core/shortcut_labels.h"
#include "settings/shortcut_tables.h"
#include "workspace/key_events.h"

namespace quvrel {

class WorkspaceEditor;

// The brush size one step up (+1) or down (−1): steps of round(size / 10) from 10 up, else 1,
// within 1..120.
double steppedBrushSize(double size, int direction);

// The commands of the single keys.
enum class WorkspaceCommand {
  fitView,
  lastBrush,
  eraserToggle,
  colorMenu,
  layersMenu,
  symmetryMenu,
  shapesMenu,
  effectsMenu,
  selectRectangle,
  selectLasso,
  fill,
  eyedropper,
  boardPreview,
  onionSkin,
  reference,
  minimap,
};

// A single key and its command; "0" is matched by position, the letters by their logical key.
struct SingleKeyShortcut {
  QString keys;  // as shown ("0", "B")
  int key;       // Qt::Key
  WorkspaceCommand command;
};
const std::vector<SingleKeyShortcut>& singleKeyShortcuts();

// The studio's shortcut card: the keys the handler below reads, the single keys taken from their
// table, each with what it does.
std::vector<ShortcutCardRow> shortcutCardRows();

// What the handler needs beyond the editor.
struct WorkspaceKeyContext {
  bool focusInTextInput = false;
  std::function<void()> leaveTextInput;
  std::function<void()> toggleMinimap;  // shows or hides the floating window "map"
};

void runWorkspaceCommand(WorkspaceEditor& editor, WorkspaceCommand command, const WorkspaceKeyContext& context);

// Turns one key event into editor commands; true when the event was used (it goes no further).
bool handleWorkspaceKey(WorkspaceEditor& editor, const KeyEventInfo& key, const WorkspaceKeyContext& context);

}  // namespace quvrel
