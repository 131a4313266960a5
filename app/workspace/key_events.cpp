#include "workspace/key_events.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>

namespace quvrel {

namespace {

// Positions of the number row 1…9, 0 and of "[" and "]" on a US keyboard.
struct PositionTable {
  std::array<quint32, 10> digits;  // index 0 is the "0" key
  quint32 bracketLeft, bracketRight;
};

const PositionTable& positionTable(KeyPositions positions) {
  static const PositionTable windows{{0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A}, 0x1A, 0x1B};
  static const PositionTable xkb{{19, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 34, 35};
  return positions == KeyPositions::windows ? windows : xkb;
}

}  // namespace

KeyEventInfo keyEventInfo(const QKeyEvent& event) {
  KeyEventInfo k;
  k.kind = event.type() == QEvent::KeyRelease ? KeyEventKind::release
           : event.isAutoRepeat()             ? KeyEventKind::repeat
                                              : KeyEventKind::press;
  k.key = event.key();
  k.text = event.text();
  k.nativeScanCode = event.nativeScanCode();
  k.nativeVirtualKey = event.nativeVirtualKey();
  const Qt::KeyboardModifiers m = event.modifiers();
  // Qt swaps Control and Meta on macOS; either one counts as the command key.
  k.control = m.testFlag(Qt::ControlModifier);
  k.meta = m.testFlag(Qt::MetaModifier);
  k.shift = m.testFlag(Qt::ShiftModifier);
  k.alt = m.testFlag(Qt::AltModifier);
  k.keypad = m.testFlag(Qt::KeypadModifier);
  k.altGr = m.testFlag(Qt::GroupSwitchModifier) || (k.control && k.alt);
  return k;
}

KeyPositions nativeKeyPositions() {
#ifdef Q_OS_WIN
  return KeyPositions::windows;
#else
  return KeyPositions::xkb;
#endif
}

std::optional<int> digitKey(const KeyEventInfo& key, KeyPositions positions) {
  if (key.keypad) return std::nullopt;
  if (key.nativeScanCode != 0) {
    // Windows adds 0x100 to the scan codes of extended keys; none of the number row is one.
    const auto& digits = positionTable(positions).digits;
    const auto it = std::find(digits.begin(), digits.end(), key.nativeScanCode);
    if (it == digits.end()) return std::nullopt;
    return int(it - digits.begin());
  }
  if (key.key >= Qt::Key_0 && key.key <= Qt::Key_9) return key.key - Qt::Key_0;
  return std::nullopt;
}

std::optional<int> bracketKey(const KeyEventInfo& key, KeyPositions positions) {
  // What was typed wins over the position: AltGr + 5 types "[" on a French keyboard.
  if (key.text == QLatin1String("[") || key.key == Qt::Key_BracketLeft) return -1;
  if (key.text == QLatin1String("]") || key.key == Qt::Key_BracketRight) return 1;
  if (key.nativeScanCode == 0 || key.keypad) return std::nullopt;
  const PositionTable& table = positionTable(positions);
  if (key.nativeScanCode == table.bracketLeft) return -1;
  if (key.nativeScanCode == table.bracketRight) return 1;
  return std::nullopt;
}

}  // namespace quvrel
