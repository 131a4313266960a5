#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <vector>

#include "kit/hex_colour.h"

namespace quvrel {

struct HsvColor;
struct HslColor;

// Red, green and blue on the 0..255 scale, not rounded.
struct RgbColor {
  double red = 0, green = 0, blue = 0;

  // Each channel of the colour × 255.
  static RgbColor fromColor(const QColor& colour);
  HsvColor toHsv() const;
  HslColor toHsl() const;
  // Each channel rounded half away from zero and clamped to 0..255 (a NaN counts as 0); opaque.
  QColor toColor() const;
  bool operator==(const RgbColor&) const = default;
};

// Hue in degrees (360 means the same as 0), saturation and value in 0..1.
struct HsvColor {
  double hue = 0, saturation = 0, value = 0;

  RgbColor toRgb() const;
  HsvColor copyWith(std::optional<double> hue, std::optional<double> saturation = std::nullopt,
                    std::optional<double> value = std::nullopt) const;
  bool operator==(const HsvColor&) const = default;
};

// Hue in degrees, saturation and lightness in 0..1.
struct HslColor {
  double hue = 0, saturation = 0, lightness = 0;

  RgbColor toRgb() const;
  bool operator==(const HslColor&) const = default;
};

// The hue wrapped into [0, 360), saturation and lightness clamped to 0..1; opaque.
QColor hslToColor(double hue, double saturation, double lightness);

// The 32-bit ARGB value by which two colours are the same.
inline quint32 argbOf(const QColor& colour) { return quint32(colour.rgba()); }
inline QColor colourOf(quint32 argb) { return QColor::fromRgba(QRgb(argb)); }

// Five neighbours of the colour's hue (−40 … +40°, saturation at least 0.35, lightness kept within
// 0.25..0.7) and nine shades of it from light to dark at its own saturation.
struct ColourHarmonies {
  std::vector<QColor> analogous;
  std::vector<QColor> shades;
};
ColourHarmonies colourHarmonies(const QColor& colour);

// The fixed palette of the swatches page, opaque ARGB, in display order.
const std::array<quint32, 24>& colourPalette();

// The hue ring and saturation/value square of a square wheel of the given side, laid out on a
// design square of 440 units.
struct WheelGeometry {
  double side = 250;

  double scale() const { return side / 440; }
  QPointF centre() const { return {side / 2, side / 2}; }
  double outerRadius() const { return 216 * scale(); }
  double innerRadius() const { return 176 * scale(); }
  double ringRadius() const { return (outerRadius() + innerRadius()) / 2; }
  // 234 is the whole part of 166 × √2: the largest square the inner circle holds, less a margin.
  QRectF square() const;
};

// What a press on the wheel drags: the ring within its band widened by 6 on both sides, else the
// square grown by 6, else nothing.
enum class WheelDragTarget { none, ring, square };
WheelDragTarget wheelDragTargetAt(const WheelGeometry& wheel, QPointF point);
// The hue under the point: 0 at the top, growing clockwise, in [0, 360).
double wheelHueAt(const WheelGeometry& wheel, QPointF point);
// Saturation (to the right) and value (upwards) under the point, each clamped to 0..1.
struct SaturationValue {
  double saturation = 0, value = 0;
};
SaturationValue wheelSaturationValueAt(const WheelGeometry& wheel, QPointF point);
// Where the ring marker of a hue and the square marker of an HSV colour stand.
QPointF wheelHueMarker(const WheelGeometry& wheel, double hue);
QPointF wheelSquareMarker(const WheelGeometry& wheel, const HsvColor& hsv);

}  // namespace quvrel
