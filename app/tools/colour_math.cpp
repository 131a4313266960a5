/*
 * Converts colours between RGB, HSV and HSL, builds harmonies from them, and maps points on the
 * hue wheel to colour values and back. Both toRgb conversions end in fromChroma, which takes a
 * hue, a chroma and the amount added to the three channels. Channels stay unrounded doubles until
 * toColor makes them whole numbers. Apart from the constant palette table, the functions share no
 * state.
 */
#include "tools/colour_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quvrel {

namespace {

// A modulo whose result is in [0, m); a value that is not finite counts as 0.
double positiveModulo(double x, double m) {
  if (!std::isfinite(x)) return 0;
  double r = std::fmod(x, m);
  if (r < 0) r += m;
  // A tiny negative remainder plus m can round to m itself, which is outside the range; it becomes
  // 0.
  return r >= m ? 0.0 : r;
}

struct Triple {
  double r, g, b;
};

// The (r', g', b') of a hue for a chroma and an intermediate value; a hue that is not a number
// falls in the last sextant.
Triple sextant(double hue, double c, double x) {
  if (hue < 60) return {c, x, 0};
  if (hue < 120) return {x, c, 0};
  if (hue < 180) return {0, c, x};
  if (hue < 240) return {0, x, c};
  if (hue < 300) return {x, 0, c};
  // Hue 360 lands here with x = 0 and gives {c, 0, 0}, the same as hue 0.
  return {c, 0, x};
}

RgbColor fromChroma(double hue, double c, double m) {
  // x climbs from 0 to c and falls back over 120°: hue 30 gives 1 - |0.5 - 1| = 0.5, so green gets
  // half the chroma.
  const double x = c * (1 - std::abs(positiveModulo(hue / 60, 2) - 1));
  const Triple t = sextant(hue, c, x);
  return {(t.r + m) * 255, (t.g + m) * 255, (t.b + m) * 255};
}

int channel(double v) {
  if (!std::isfinite(v)) return v > 0 ? 255 : 0;
  // The inner clamp comes before the cast, because converting a double beyond the range of int is
  // undefined.
  return std::clamp(int(std::round(std::clamp(v, -1.0, 256.0))), 0, 255);
}

}  // namespace

RgbColor RgbColor::fromColor(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return {double(rgb.red()), double(rgb.green()), double(rgb.blue())};
}

HsvColor RgbColor::toHsv() const {
  const double r = red / 255, g = green / 255, b = blue / 255;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  const double delta = max - min;
  double hue = 0;
  if (delta > 0) {
    // With red highest the quotient lies in -1..1 and has to be wrapped: red 255, green 0, blue
    // 127.5 gives -0.5, then 5.5, then hue 330.
    if (max == r)
      hue = positiveModulo((g - b) / delta, 6);
    else if (max == g)
      hue = (b - r) / delta + 2;
    else
      hue = (r - g) / delta + 4;
    hue *= 60;
    if (hue < 0) hue += 360;
  }
  return {hue, max == 0 ? 0.0 : delta / max, max};
}

HslColor RgbColor::toHsl() const {
  const double r = red / 255, g = green / 255, b = blue / 255;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  const double lightness = (max + min) / 2;
  // Equal channels take 0, which also avoids a division by zero at black and white.
  const double saturation = max == min ? 0.0 : (max - min) / (1 - std::abs(2 * lightness - 1));
  return {toHsv().hue, saturation, lightness};
}

QColor RgbColor::toColor() const { return QColor(channel(red), channel(green), channel(blue)); }

RgbColor HsvColor::toRgb() const {
  const double c = value * saturation;
  // value - c is the lowest channel: value 0.8 and saturation 0.5 give c = 0.4 and channels from
  // 102 to 204.
  return fromChroma(hue, c, value - c);
}

HsvColor HsvColor::copyWith(std::optional<double> h, std::optional<double> s, std::optional<double> v) const {
  return {h.value_or(hue), s.value_or(saturation), v.value_or(value)};
}

RgbColor HslColor::toRgb() const {
  const double c = (1 - std::abs(2 * lightness - 1)) * saturation;
  return fromChroma(hue, c, lightness - c / 2);
}

QColor hslToColor(double hue, double saturation, double lightness) {
  const HslColor hsl{positiveModulo(hue, 360), std::clamp(saturation, 0.0, 1.0), std::clamp(lightness, 0.0, 1.0)};
  return hsl.toRgb().toColor();
}

ColourHarmonies colourHarmonies(const QColor& colour) {
  const HslColor hsl = RgbColor::fromColor(colour).toHsl();
  ColourHarmonies out;
  // A grey comes in with hue 0, and its saturation is raised to 0.35, so its neighbours are tints
  // from hue 320 to 40.
  for (double offset : {-40.0, -20.0, 0.0, 20.0, 40.0})
    out.analogous.push_back(
        hslToColor(hsl.hue + offset, std::max(hsl.saturation, 0.35), std::clamp(hsl.lightness, 0.25, 0.7)));
  for (double lightness : {0.9, 0.8, 0.68, 0.56, 0.45, 0.35, 0.25, 0.16, 0.08})
    out.shades.push_back(hslToColor(hsl.hue, hsl.saturation, lightness));
  return out;
}

const std::array<quint32, 24>& colourPalette() {
  static const std::array<quint32, 24> palette{
      0xFF1A1612, 0xFF3F3B36, 0xFF6E6862, 0xFFA9A29A, 0xFFD8D2CA, 0xFFFFFFFF, 0xFFB5483A, 0xFFE06C3E,
      0xFFE8A93C, 0xFFF2DC5C, 0xFF7FB45C, 0xFF3E7A52, 0xFF4FB3A5, 0xFF2F5C8A, 0xFF3D5CC4, 0xFF6B4FB0,
      0xFFA9459B, 0xFFD96E9A, 0xFF8A5A2B, 0xFFB8804A, 0xFFD9B27C, 0xFFF2E3C9, 0xFF5B6770, 0xFF0F1B2A};
  return palette;
}

QRectF WheelGeometry::square() const {
  const double s = 234 * scale();
  return {centre().x() - s / 2, centre().y() - s / 2, s, s};
}

WheelDragTarget wheelDragTargetAt(const WheelGeometry& wheel, QPointF point) {
  constexpr double kSlack = 6;
  const QPointF d = point - wheel.centre();
  const double distance = std::hypot(d.x(), d.y());
  // The ring is tested first because the two areas overlap: at side 250 its band starts 94 from
  // the centre, while the corners of the grown square reach about 102.
  if (distance >= wheel.innerRadius() - kSlack && distance <= wheel.outerRadius() + kSlack)
    return WheelDragTarget::ring;
  if (wheel.square().adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(point)) return WheelDragTarget::square;
  return WheelDragTarget::none;
}

double wheelHueAt(const WheelGeometry& wheel, QPointF point) {
  const QPointF d = point - wheel.centre();
  // The arguments are swapped and y is negated because y grows downwards: a point to the right
  // gives 90, one to the left -90, which becomes 270.
  double hue = std::atan2(d.x(), -d.y()) * 180 / std::numbers::pi;
  if (hue < 0) hue += 360;
  return hue;
}

SaturationValue wheelSaturationValueAt(const WheelGeometry& wheel, QPointF point) {
  const QRectF sq = wheel.square();
  // A point outside the square takes the nearest edge, so a drag can continue beyond it.
  return {std::clamp((point.x() - sq.left()) / sq.width(), 0.0, 1.0),
          1 - std::clamp((point.y() - sq.top()) / sq.height(), 0.0, 1.0)};
}

QPointF wheelHueMarker(const WheelGeometry& wheel, double hue) {
  const double theta = hue * std::numbers::pi / 180;
  return wheel.centre() + QPointF(std::sin(theta), -std::cos(theta)) * wheel.ringRadius();
}

QPointF wheelSquareMarker(const WheelGeometry& wheel, const HsvColor& hsv) {
  const QRectF sq = wheel.square();
  return {sq.left() + hsv.saturation * sq.width(), sq.top() + (1 - hsv.value) * sq.height()};
}

}  // namespace quvrel
