#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace quvrel {

// "#1a2B3c", " 1A2B3C " → the opaque colour; anything but six hex digits (with an optional "#")
// after trimming → none.
std::optional<QColor> parseHexColour(const QString& text);

// "#" and the red, green and blue channels as two upper-case hex digits each.
QString colorToHex(const QColor& colour);

}  // namespace quvrel
