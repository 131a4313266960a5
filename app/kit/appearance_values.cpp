/*
 * Converts window styles and hover effects to their stored identifiers and back, with a fallback
 * for unknown text.
 */
#include "kit/appearance_values.h"

namespace quvrel {

QString windowStyleId(WindowStyle style) {
  switch (style) {
    case WindowStyle::inkBoard: return QStringLiteral("ink-board");
    case WindowStyle::inkBalloon: return QStringLiteral("ink-balloon");
    default: return valueName(style);
  }
}

WindowStyle windowStyleFromId(const QString& id) {
  // Searching through windowStyleId() keeps both directions in step: a spelling changed there is
  // recognised here without a second table.
  for (WindowStyle s : enumValues<WindowStyle>())
    if (windowStyleId(s) == id) return s;
  return WindowStyle::board;
}

QString hoverEffectId(HoverEffect effect) { return valueName(effect); }

HoverEffect hoverEffectFromId(const QString& id) { return enumFromName<HoverEffect>(id).value_or(HoverEffect::auto_); }

}  // namespace quvrel
