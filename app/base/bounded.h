#pragma once

#include <algorithm>

namespace quvrel {

// The value kept within low..high. Where the bounds cross (a window larger than the area it must
// stay in), the lower bound wins, which std::clamp leaves undefined.
inline double bounded(double value, double low, double high) { return std::clamp(value, low, std::max(low, high)); }

}  // namespace quvrel
