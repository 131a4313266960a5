#pragma once

#include <QString>

namespace quvrel {

// A measure as the tiles show it: without decimals when whole, else with one ("210", "148.5");
// rounded half away from zero, so 99.96 shows "100".
QString formatNumberShort(double number);

}  // namespace quvrel
