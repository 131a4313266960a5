// The colour arithmetic: conversions, hex text, harmonies and the wheel's hit-testing.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <numbers>

#include "kit/app_palette.h"
#include "tools/colour_math.h"
#include "tools/colour_wheel_painter.h"

namespace quvrel::test {
namespace {

// Checks the colour conversions and the wheel's geometry as plain arithmetic, then paints one
// wheel into an image to see that the picture agrees with the same geometry. Results of
// conversions to colours are compared as hex text, after rounding to whole channels, while
// conversions from colours are compared as doubles with a small tolerance. The larger groups of
// cases run from tables, and a trace names the row that fails. The tests share no fixture; the
// painting test alone sets the application palette before it draws.
QString hexOf(const QColor& c) { return colorToHex(c); }

TEST(ColourMath, ConversionsToColours) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    QColor got;
    QString want;
  };
  // Hues wrap and the other inputs are clamped: −30 + 360 gives 330, and 840 − 720 gives 120. At
  // hue 330, with full saturation and half lightness, blue is half of 255, and 127.5 rounds away
  // from zero to 128, hence the 80 in #FF0080. A row that takes its expected text from another
  // call checks only that both inputs agree, so the fixed row for hue 330 is what ties the wrapped
  // hue to a real colour.
  const Case cases[] = {
      {"hex of 26, 22, 18", QColor(26, 22, 18), "#1A1612"},
      {"negative hue wraps", hslToColor(-30, 1, 0.5), hexOf(hslToColor(330, 1, 0.5))},
      {"hue 330", hslToColor(330, 1, 0.5), "#FF0080"},
      {"hue 360 is red", hslToColor(360, 1, 0.5), "#FF0000"},
      {"hue 720 + 120 is green", hslToColor(840, 1, 0.5), "#00FF00"},
      {"saturation 2 is clamped", hslToColor(0, 2, 0.5), hexOf(hslToColor(0, 1, 0.5))},
      {"lightness −1 is black", hslToColor(200, 1, -1), "#000000"},
      {"lightness 7 is white", hslToColor(200, 1, 7), "#FFFFFF"},
      {"HSV grey of value 0.5, any hue", HsvColor{217, 0, 0.5}.toRgb().toColor(), "#808080"},
      {"HSV grey at hue 359", HsvColor{359, 0, 0.2}.toRgb().toColor(), "#333333"},
      {"HSV pure blue", HsvColor{240, 1, 1}.toRgb().toColor(), "#0000FF"},
      {"HSL lightness 0.25 of red", HslColor{0, 1, 0.25}.toRgb().toColor(), "#800000"},
      {"255.4 rounds down, −3 clamps", RgbColor{255.4, -3, 127.5}.toColor(), "#FF0080"},
      {"254.5 rounds away from zero", RgbColor{254.5, 0.5, 300}.toColor(), "#FF01FF"},
      {"a NaN channel counts as 0", RgbColor{nan, 10, 10}.toColor(), "#000A0A"},
      {"a NaN hue falls in the last sextant", HsvColor{nan, 0, 1}.toRgb().toColor(), "#FFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hexOf(c.got), c.want);
    // The hex text has six digits and leaves the alpha out, so opacity needs a check of its own.
    EXPECT_EQ(c.got.alpha(), 255);
  }
}

TEST(ColourMath, ConversionsFromColours) {
  struct Case {
    const char* name;
    QColor colour;
    HsvColor hsv;
    HslColor hsl;
  };
  // For (255, 0, 128) the raw hue is 60 × (0 − 128) / 255 = −30.12, which wraps to 329.88. It
  // misses 330 because the channel holds 128 and not 127.5. Greys, black and white have no hue to
  // compute, and both hue and saturation are fixed at 0 for them.
  const Case cases[] = {
      {"red", QColor(255, 0, 0), {0, 1, 1}, {0, 1, 0.5}},
      {"magenta-red: the modulo stays positive", QColor(255, 0, 128), {329.88235294117646, 1, 1}, {329.88235294117646, 1, 0.5}},
      {"green", QColor(0, 255, 0), {120, 1, 1}, {120, 1, 0.5}},
      {"blue", QColor(0, 0, 255), {240, 1, 1}, {240, 1, 0.5}},
      {"black has no saturation", QColor(0, 0, 0), {0, 0, 0}, {0, 0, 0}},
      {"white", QColor(255, 255, 255), {0, 0, 1}, {0, 0, 1}},
      {"mid grey", QColor(128, 128, 128), {0, 0, 128 / 255.0}, {0, 0, 128 / 255.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RgbColor rgb = RgbColor::fromColor(c.colour);
    const HsvColor hsv = rgb.toHsv();
    const HslColor hsl = rgb.toHsl();
    EXPECT_NEAR(hsv.hue, c.hsv.hue, 1e-9);
    EXPECT_NEAR(hsv.saturation, c.hsv.saturation, 1e-9);
    EXPECT_NEAR(hsv.value, c.hsv.value, 1e-9);
    EXPECT_NEAR(hsl.hue, c.hsl.hue, 1e-9);
    EXPECT_NEAR(hsl.saturation, c.hsl.saturation, 1e-9);
    EXPECT_NEAR(hsl.lightness, c.hsl.lightness, 1e-9);
  }
}

TEST(ColourMath, EveryPaletteColourSurvivesBothRoundTrips) {
  // The steps in between are doubles and rounding happens only on the way back to a colour, so
  // small floating-point errors vanish and the result can be compared exactly. The comparison
  // includes the alpha byte: a palette entry that is not opaque would fail here.
  for (quint32 argb : colourPalette()) {
    SCOPED_TRACE(hexOf(colourOf(argb)).toStdString());
    const RgbColor rgb = RgbColor::fromColor(colourOf(argb));
    EXPECT_EQ(argbOf(rgb.toHsv().toRgb().toColor()), argb);
    const HslColor hsl = rgb.toHsl();
    EXPECT_EQ(argbOf(hslToColor(hsl.hue, hsl.saturation, hsl.lightness)), argb);
  }
}

TEST(ColourMath, HexTextReadsSixDigitsOnly) {
  struct Case {
    const char* text;
    std::optional<quint32> want;
  };
  // Blanks around the text are dropped and a single leading # is optional, but a second # or a
  // blank after it makes the text invalid. Eight digits are refused, so the text cannot carry an
  // alpha; what is accepted comes out opaque, hence the FF in the wanted values.
  const Case cases[] = {
      {" 1a1612 ", 0xFF1A1612}, {"#1A1612", 0xFF1A1612}, {"1A1612", 0xFF1A1612}, {"\t#ffffff\n", 0xFFFFFFFF},
      {"#1A161", std::nullopt},  {"#1A16121", std::nullopt}, {"#FF1A1612", std::nullopt}, {"#1G1612", std::nullopt},
      {"##1A1612", std::nullopt}, {"", std::nullopt},        {"# 1A1612", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<QColor> parsed = parseHexColour(QString::fromUtf8(c.text));
    // Stops the test on a mismatch, so that inside the branch below both optionals are known to
    // hold a value.
    ASSERT_EQ(parsed.has_value(), c.want.has_value());
    if (parsed) {
      EXPECT_EQ(argbOf(*parsed), *c.want);
    }
  }
}

TEST(ColourMath, Harmonies) {
  // A grey: shades keep its saturation of 0, so they are nine greys from light to dark.
  const ColourHarmonies grey = colourHarmonies(QColor(128, 128, 128));
  // Asserted, not just expected, because front() and back() below need a list that is not empty.
  ASSERT_EQ(grey.shades.size(), 9u);
  // One above the highest channel value, so the first shade passes and every later one must be
  // strictly darker than the one before it.
  int previous = 256;
  for (const QColor& c : grey.shades) {
    EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << hexOf(c).toStdString();
    EXPECT_LT(c.red(), previous);
    previous = c.red();
  }
  // The ends match lightness 0.9 and 0.08: 229.5 rounds to 230, which is E6, and 20.4 rounds to
  // 20, which is 14.
  EXPECT_EQ(hexOf(grey.shades.front()), "#E6E6E6");
  EXPECT_EQ(hexOf(grey.shades.back()), "#141414");

  // Analogous colours are raised to a saturation of 0.35 and held within 0.25..0.7 of lightness.
  struct Case {
    const char* name;
    QColor colour;
    double lightness;
  };
  // (10, 8, 6) has a lightness of (10 + 6) / 510 = 0.03 and is raised to 0.25; the near white has
  // 0.97 and is lowered to 0.7. The grey and the vivid blue lie inside the range and keep their
  // own. The blue's is (61 + 196) / 510 = 0.504, within the tolerance of the 0.5 given here.
  const Case cases[] = {{"near black", QColor(10, 8, 6), 0.25}, {"near white", QColor(250, 248, 246), 0.7},
                        {"grey", QColor(128, 128, 128), 128 / 255.0}, {"vivid", QColor(0x3D, 0x5C, 0xC4), 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColourHarmonies h = colourHarmonies(c.colour);
    ASSERT_EQ(h.analogous.size(), 5u);
    for (const QColor& a : h.analogous) {
      const HslColor hsl = RgbColor::fromColor(a).toHsl();
      // The slack covers the rounding to whole channels: at lightness 0.25 one channel step shifts
      // the saturation by about 1 / 127.5 = 0.008.
      EXPECT_GE(hsl.saturation, 0.35 - 0.02) << hexOf(a).toStdString();
      EXPECT_NEAR(hsl.lightness, c.lightness, 0.01) << hexOf(a).toStdString();
    }
  }
  // The middle one keeps the hue; the outer ones turn it by ±40°.
  const ColourHarmonies vivid = colourHarmonies(QColor(0x3D, 0x5C, 0xC4));
  // About 226, so turning it by 40 either way gives 186 and 266. Neither crosses 0; a colour near
  // red would need wrapping before these plain sums could be compared.
  const double hue = RgbColor::fromColor(QColor(0x3D, 0x5C, 0xC4)).toHsl().hue;
  EXPECT_NEAR(RgbColor::fromColor(vivid.analogous[2]).toHsl().hue, hue, 1);
  EXPECT_NEAR(RgbColor::fromColor(vivid.analogous[0]).toHsl().hue, hue - 40, 1);
  EXPECT_NEAR(RgbColor::fromColor(vivid.analogous[4]).toHsl().hue, hue + 40, 1);
}

TEST(ColourWheelGeometry, HitTestingAtTheEdges) {
  const WheelGeometry w{250};
  const QPointF c = w.centre();
  const double inner = w.innerRadius(), outer = w.outerRadius();  // 100, 122.7…
  const QRectF sq = w.square();                                    // side 132.95…
  struct Case {
    const char* name;
    QPointF point;
    WheelDragTarget want;
  };
  // The ring's band, widened by 6, begins at 100 − 6 = 94 from the centre. The square's corner is
  // 132.95 / 2 × √2 = 94.01 away and so just counts as ring; 2 further in on both axes it is 91.2
  // away, and the square takes it. The points beside and above the square are only 72 to 76 away,
  // so there its own margin of 6 decides.
  const Case cases[] = {
      {"ring's middle", c + QPointF(0, -w.ringRadius()), WheelDragTarget::ring},
      {"just within 6 inside the inner edge", c + QPointF(inner - 5.99, 0), WheelDragTarget::ring},
      {"just past 6 inside the inner edge", c + QPointF(inner - 6.01, 0), WheelDragTarget::none},
      {"just within 6 outside the outer edge", c + QPointF(0, outer + 5.99), WheelDragTarget::ring},
      {"just past 6 outside the outer edge", c + QPointF(0, outer + 6.01), WheelDragTarget::none},
      // The square's corners reach the ring's widened band, which is tested first.
      {"square's corner", sq.topLeft(), WheelDragTarget::ring},
      {"just inside the square's corner", sq.bottomRight() + QPointF(-2, -2), WheelDragTarget::square},
      {"just within 6 beyond the square's left edge", QPointF(sq.left() - 5.99, c.y()), WheelDragTarget::square},
      {"just past 6 beyond the square's left edge", QPointF(sq.left() - 6.01, c.y()), WheelDragTarget::none},
      {"6 above the square's top edge", QPointF(c.x() + 20, sq.top() - 6), WheelDragTarget::square},
      {"centre", c, WheelDragTarget::square},
      {"widget corner", QPointF(0, 0), WheelDragTarget::none},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(wheelDragTargetAt(w, k.point), k.want);
  }
  EXPECT_DOUBLE_EQ(sq.width(), 234 * 250 / 440.0);
  EXPECT_EQ(sq.center(), c);
}

TEST(ColourWheelGeometry, HuesGoClockwiseFromTheTop) {
  const WheelGeometry w{250};
  const QPointF c = w.centre();
  // Screen y grows downwards, so a negative offset points up. The points lie 50 from the centre,
  // well inside the ring, because the hue depends on the angle alone and not on the distance.
  EXPECT_NEAR(wheelHueAt(w, c + QPointF(0, -50)), 0, 1e-9);
  EXPECT_NEAR(wheelHueAt(w, c + QPointF(50, 0)), 90, 1e-9);
  EXPECT_NEAR(wheelHueAt(w, c + QPointF(0, 50)), 180, 1e-9);
  EXPECT_NEAR(wheelHueAt(w, c + QPointF(-50, 0)), 270, 1e-9);
  // Slightly left of the top the angle is −atan(1 / 50) = −1.15°, which must wrap to 358.85 and
  // not come out negative.
  EXPECT_NEAR(wheelHueAt(w, c + QPointF(-1, -50)), 358.85, 0.01);
  const QPointF at90 = wheelHueMarker(w, 90), at180 = wheelHueMarker(w, 180);
  EXPECT_NEAR(at90.x(), c.x() + w.ringRadius(), 1e-9);
  EXPECT_NEAR(at90.y(), c.y(), 1e-9);
  EXPECT_NEAR(at180.y(), c.y() + w.ringRadius(), 1e-9);

  const QRectF sq = w.square();
  // The point lies 20 beyond the corner on both axes. Clamping gives exactly 1, so no tolerance is
  // needed.
  const SaturationValue topRight = wheelSaturationValueAt(w, sq.topRight() + QPointF(20, -20));
  EXPECT_EQ(topRight.saturation, 1);
  EXPECT_EQ(topRight.value, 1);
  const SaturationValue bottomLeft = wheelSaturationValueAt(w, sq.bottomLeft());
  EXPECT_EQ(bottomLeft.saturation, 0);
  EXPECT_EQ(bottomLeft.value, 0);
  EXPECT_EQ(wheelSquareMarker(w, {0, 0.5, 0.5}), sq.center());
}

TEST(ColourWheelPainterTest, RedAtTheTopAndHueClockwise) {
  AppPalette::setCurrent(AppPalette{});
  QImage image(250, 250, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before any pixel is read from the image.
    QPainter p(&image);
    ColourWheelPainter{{200, 0.2, 0.9}}.paint(p, QSizeF(250, 250));
  }
  const WheelGeometry w{250};
  const auto ringAt = [&](double hue) {
    // Hue 0 points up and angles run clockwise, so x takes the sine and y the negated cosine. Hue
    // 120 gives (0.87, 0.5) × r, to the right of the centre and below it.
    const double t = hue * std::numbers::pi / 180, r = w.ringRadius() + 8;  // beside the marker's path
    return image.pixelColor((w.centre() + QPointF(std::sin(t), -std::cos(t)) * r).toPoint());
  };
  // Sample points are rounded to whole pixels, so their colours are slightly off the exact ones. A
  // tolerance of 24 per channel absorbs that and still tells the tested hues apart.
  const auto near = [](const QColor& got, const QColor& want) {
    return std::abs(got.red() - want.red()) <= 24 && std::abs(got.green() - want.green()) <= 24 &&
           std::abs(got.blue() - want.blue()) <= 24;
  };
  EXPECT_TRUE(near(ringAt(0), Qt::red)) << hexOf(ringAt(0)).toStdString();
  EXPECT_TRUE(near(ringAt(120), Qt::green)) << hexOf(ringAt(120)).toStdString();
  EXPECT_TRUE(near(ringAt(240), Qt::blue)) << hexOf(ringAt(240)).toStdString();
  EXPECT_TRUE(near(ringAt(60), Qt::yellow)) << "yellow to the right of red: " << hexOf(ringAt(60)).toStdString();
  // The square: white at the top left, the pure hue at the top right, black along the bottom.
  const QRectF sq = w.square();
  // Samples sit just inside the edges: 2 in from the top left, saturation is about 0.015 and value
  // 0.985, which is nearly white. One above the bottom, the value is about 0.008, or 2 of 255.
  EXPECT_TRUE(near(image.pixelColor((sq.topLeft() + QPointF(2, 2)).toPoint()), Qt::white));
  EXPECT_TRUE(near(image.pixelColor((sq.topRight() + QPointF(-2, 2)).toPoint()), hslToColor(200, 1, 0.5)));
  EXPECT_TRUE(near(image.pixelColor((sq.bottomLeft() + QPointF(30, -1)).toPoint()), Qt::black));
  // The colour marker sits at saturation 0.2, value 0.9, filled with the colour.
  const QPoint marker = wheelSquareMarker(w, {200, 0.2, 0.9}).toPoint();
  EXPECT_TRUE(near(image.pixelColor(marker), HsvColor{200, 0.2, 0.9}.toRgb().toColor()));
  // The corner is 177 from the centre and the ring ends at 122.7, so the transparent fill must
  // still show.
  EXPECT_TRUE(image.pixelColor(0, 0).alpha() == 0) << "nothing outside the ring";

  // The extra parentheses keep the macro from splitting the braced lists at their commas.
  EXPECT_EQ((ColourWheelPainter{{10, 0.5, 0.5}}), (ColourWheelPainter{{10, 0.5, 0.5}}));
  EXPECT_NE((ColourWheelPainter{{10, 0.5, 0.5}}), (ColourWheelPainter{{10, 0.5, 0.6}}));
  // NaN is unequal even to itself, so two painters built from the same NaN hue must differ.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE((ColourWheelPainter{{nan, 0.5, 0.5}}), (ColourWheelPainter{{nan, 0.5, 0.5}})) << "a NaN always repaints";
}

}  // namespace
}  // namespace quvrel::test
