#pragma once

#include <QString>

#include <optional>

class QKeyEvent;

namespace quvrel {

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

}  // namespace quvrel
