#include "base/enum_names.h"

namespace quvrel::enum_detail {

QStringList splitNames(const char* names) {
  QStringList out;
  for (QString part : QString::fromLatin1(names).split(QLatin1Char(','))) {
    part = part.trimmed();
    if (part.isEmpty()) continue;  // after a list's trailing comma
    if (part.endsWith(QLatin1Char('_'))) part.chop(1);  // export_, auto_
    out << part;
  }
  return out;
}

}  // namespace quvrel::enum_detail
