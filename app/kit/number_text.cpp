/*
 * Formats measures and fractions as short display text, with a non-finite measure shown as "0".
 */
#include "kit/number_text.h"

#include <cmath>

namespace quvrel {

QString formatNumberShort(double number) {
  if (!std::isfinite(number)) return QStringLiteral("0");
  // Negative zero equals 0 too, so it is replaced by a plain 0.0.
  if (number == std::round(number)) return QString::number(number == 0 ? 0.0 : number, 'f', 0);
  double tenths = std::round(number * 10);  // std::round is half away from zero
  if (tenths == 0) tenths = 0;              // no "-0.0"
  return QString::number(tenths / 10, 'f', 1);
}

QString percentText(double fraction) { return QStringLiteral("%1 %").arg(qint64(std::round(fraction * 100))); }

}  // namespace quvrel
