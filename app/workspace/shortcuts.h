#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "core/shortcut_labels.h"
#include "core/ui_text.h"

class QKeyEvent;

namespace quvrel {

class WorkspaceEditor;

// ---- key events ----

enum class KeyEventKind { press, repeat, release };

// What the workspace reads of one key event: the logical key and its text, the key's position
// on the keyboard, and the modifiers held.
struct KeyEventInfo {
  KeyEventKind kind = KeyEventKind::press;
  int key = 0;  // Qt::Key
  QString text;
  quint32 nativeScanCode = 0;    // 0 when the platform gave none
  quint32 nativeVirtualKey = 0;
  bool control = false, meta = false, shift = false, alt = false;
  bool altGr = false;   // AltGr held (reported as Control + Alt on Windows)
  bool keypad = false;  // the key is on the numeric keypad

  bool command() const { return control || meta; }
};
KeyEventInfo keyEventInfo(const QKeyEvent& event);

// How the platform numbers key positions in nativeScanCode: Windows scan codes, or the keycodes
// of X11 and Wayland (evdev + 8).
enum class KeyPositions { windows, xkb };
KeyPositions nativeKeyPositions();

// The digit (0 to 9) of the main keyboard's number row at the key's position, whatever the layout
// prints on it; without a position, the logical digit key off the keypad.
std::optional<int> digitKey(const KeyEventInfo& key, KeyPositions positions = nativeKeyPositions());
// −1 for "[", +1 for "]": typed as such (AltGr included), or the key at their position.
std::optional<int> bracketKey(const KeyEventInfo& key, KeyPositions positions = nativeKeyPositions());

// ---- the workspace's keys ----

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
