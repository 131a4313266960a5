#pragma once

#include <QString>

namespace quvrel {

// A measure as the tiles show it: without decimals when whole, else with one ("210", "148.5");
// rounded half away from zero, so 99.96 shows "100".
QString formatNumberShort(double number);
// A fraction in percent, rounded half away from zero: 0.125 shows "13 %".
QString percentText(double fraction);

}  // namespace quvrel
