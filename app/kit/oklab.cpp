/*
 * Mixes sRGB colours in OKLab. srgbToOklab linearises the channels, applies a matrix, takes cube
 * roots and applies a second matrix; oklabMix runs both colours through it, interpolates there and
 * undoes the same steps in reverse.
 */
#include "kit/oklab.h"

#include <algorithm>
#include <cmath>

namespace quvrel {

namespace {

// Undoes the sRGB transfer curve, because the matrices work on linear light; the short straight
// piece covers near-black.
double decode(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double encode(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

}  // namespace

std::array<double, 3> srgbToOklab(const QColor& colour) {
  const double r = decode(colour.redF()), g = decode(colour.greenF()), b = decode(colour.blueF());
  const double l = std::pow(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b, 1.0 / 3);
  const double m = std::pow(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b, 1.0 / 3);
  const double s = std::pow(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b, 1.0 / 3);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QColor oklabMix(const QColor& tint, const QColor& base, double t) {
  const auto x = srgbToOklab(tint), y = srgbToOklab(base);
  const double L = t * x[0] + (1 - t) * y[0];
  const double A = t * x[1] + (1 - t) * y[1];
  const double B = t * x[2] + (1 - t) * y[2];
  // Cubing undoes the cube root taken in srgbToOklab.
  const double l = std::pow(L + 0.3963377774 * A + 0.2158037573 * B, 3);
  const double m = std::pow(L - 0.1055613458 * A - 0.0638541728 * B, 3);
  const double s = std::pow(L - 0.0894841775 * A - 1.2914855480 * B, 3);
  const double lin[3] = {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
                         -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
                         -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
  int out[3];
  // A mix can fall outside sRGB, especially with t beyond 0..1, so the linear value is clamped
  // before encoding: 1.2 becomes 1.0 and then 255.
  for (int i = 0; i < 3; ++i)
    out[i] = std::clamp(int(std::lround(encode(std::clamp(lin[i], 0.0, 1.0)) * 255)), 0, 255);
  return QColor(out[0], out[1], out[2]);
}

}  // namespace quvrel
