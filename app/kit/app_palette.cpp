/*
 * Holds the application's palette in one function-local static and judges darkness from the
 * background colour.
 */
#include "kit/app_palette.h"

#include <cmath>

namespace quvrel {

namespace {
AppPalette& slot() {
  static AppPalette palette;
  return palette;
}

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
}  // namespace

const AppPalette& AppPalette::current() { return slot(); }
void AppPalette::setCurrent(const AppPalette& palette) { slot() = palette; }

bool paletteIsDark(const AppPalette& palette) {
  const QColor& c = palette.background;
  // Channels are made linear before weighting: a grey of 0x80 gives about 0.216, just on the light
  // side.
  const double l = 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  return l < 0.2;
}

}  // namespace quvrel
