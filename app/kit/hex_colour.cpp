/*
 * Converts between colours and six-digit hex text; transparency is dropped when writing.
 */
#include "kit/hex_colour.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quvrel {

std::optional<QColor> parseHexColour(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^#?([0-9a-fA-F]{6})$"));
  const QRegularExpressionMatch m = re.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const uint rgb = m.captured(1).toUInt(nullptr, 16);
  return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

QString colorToHex(const QColor& colour) {
  // A channel of 0.5 gives 127.5, rounded to 128 and written "80". The clamp holds extended-range
  // colours, whose channels may leave 0 to 1, to two digits.
  const auto channel = [](float v) { return std::clamp(int(std::lround(v * 255)), 0, 255); };
  return QStringLiteral("#%1%2%3")
      .arg(channel(colour.redF()), 2, 16, QLatin1Char('0'))
      .arg(channel(colour.greenF()), 2, 16, QLatin1Char('0'))
      .arg(channel(colour.blueF()), 2, 16, QLatin1Char('0'))
      .toUpper();
}

}  // namespace quvrel
