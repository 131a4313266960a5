#include "kit/number_text.h"

#include <cmath>

namespace quvrel {

QString formatNumberShort(double number) {
  if (!std::isfinite(number)) return QStringLiteral("0");
  const double tenths = std::round(number * 10);  // std::round is half away from zero
  if (tenths == 0) return QStringLiteral("0");  // no "-0"
  if (std::fmod(tenths, 10) == 0) return QString::number(tenths / 10, 'f', 0);
  return QString::number(tenths / 10, 'f', 1);
}

QString percentText(double fraction) { return QStringLiteral("%1 %").arg(qint64(std::round(fraction * 100))); }

}  // namespace quvrel
