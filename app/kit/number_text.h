#pragma once

#include <QString>

namespace quvrel {

// A measure as the size texts show it: without decimals when whole, else with one ("210",
// "148.5"), rounded half away from zero; a value that is not whole keeps its decimal, so 209.97
// shows "210.0" and a size converted from pixels does not pass for an exact one.
QString formatNumberShort(double number);
// A fraction in percent, rounded half away from zero: 0.125 shows "13 %".
QString percentText(double fraction);

}  // namespace quvrel
