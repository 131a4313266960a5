#pragma once

// One table of pen pressures and the brush pressure they must become under floor, ceiling and
// firmness, run both through the application's mapping (the hand window's bar) and through the
// engine's brush, so that the bar shows what the brush gets.

#include <cmath>
#include <limits>

namespace quvrel::test {

struct HandPressureCase {
  const char* name;
  double floor, ceiling, firmness;
  double pen, brush;
};

inline constexpr HandPressureCase kHandPressureCases[] = {
    {"middle of a 0.2..0.8 range", 0.2, 0.8, 1, 0.5, 0.5},
    {"under the floor", 0.2, 0.8, 1, 0.1, 0.0},
    {"over the ceiling", 0.2, 0.8, 1, 0.9, 1.0},
    {"firmness 2 holds the middle back", 0.2, 0.8, 2, 0.5, 0.25},
    {"firmness 0.5 lifts it", 0.2, 0.8, 0.5, 0.5, std::sqrt(0.5)},
    {"plain curve", 0, 1, 1, 0.37, 0.37},
    {"ceiling below the floor stands 0.05 over it", 0.9, 0.1, 1, 0.94, 0.8},
    {"floor over 0.9 is 0.9", 0.95, 1, 1, 0.92, 0.2},
    {"firmness beyond 5 is 5", 0, 1, 9, 0.5, 0.03125},
    {"firmness under 0.2 is 0.2", 0, 1, 0.1, 0.5, 0.8705505632961241},
    {"pen pressure over 1", 0, 1, 1, 7, 1.0},
    {"pen pressure under 0", 0.1, 1, 1, -3, 0.0},
    {"pen pressure not a number counts as 0.5", 0, 1, 1, std::numeric_limits<double>::quiet_NaN(), 0.5},
};

}  // namespace quvrel::test
