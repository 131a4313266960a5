/*
 * Checks the slash that stands for "no colour": its end points as numbers, its pixels in both
 * palettes of the board style, and which packed colours call for it. The pixel test paints on a
 * transparent image, so alpha alone tells where the slash went.
 */
#include <QImage>
#include <QPainter>

#include <cstdlib>

#include "kit/app_palette.h"
#include "kit/no_colour_mark_painter.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

class NoColourMarkTest : public KitTest {};

TEST_F(NoColourMarkTest, OneRedSlashFromLowerLeftToUpperRight) {
  // The ends lie 24% in from the sides: 22 × 0.24 = 5.28 and 22 − 5.28 = 16.72. As y grows
  // downwards, the first point is the lower left one.
  const QLineF slash = noColourSlash(QSizeF(22, 22));
  EXPECT_NEAR(slash.x1(), 5.28, 1e-9);
  EXPECT_NEAR(slash.y1(), 16.72, 1e-9);
  EXPECT_NEAR(slash.x2(), 16.72, 1e-9);
  EXPECT_NEAR(slash.y2(), 5.28, 1e-9);

  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    style(WindowStyle::board, dark);
    QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      NoColourMarkPainter{}.paint(p, QSizeF(22, 22));
    }
    // The centre of pixel (10, 11) is (10.5, 11.5), which lies exactly on the slash, where x + y =
    // 22.
    const QColor middle = image.pixelColor(10, 11), red = AppPalette::current().danger;
    EXPECT_GT(middle.alpha(), 200) << "the slash crosses the middle";
    EXPECT_LE(std::abs(middle.red() - red.red()) + std::abs(middle.green() - red.green()) +
                  std::abs(middle.blue() - red.blue()),
              3)
        << "in the danger red";
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0) << "the other diagonal stays clear";
    EXPECT_EQ(image.pixelColor(16, 16).alpha(), 0);
    EXPECT_EQ(image.pixelColor(1, 21).alpha(), 0) << "the round caps stop short of the corners";
  }
  EXPECT_EQ(NoColourMarkPainter{}, NoColourMarkPainter{}) << "a new one never repaints";
}

TEST_F(NoColourMarkTest, OnlyAFullyTransparentColourShowsTheMark) {
  // Alpha is the top byte, and it alone decides: white with alpha 0 shows the mark, black with
  // alpha 1 does not.
  EXPECT_TRUE(showsNoColourMark(0x00000000));
  EXPECT_TRUE(showsNoColourMark(0x00FFFFFF));
  EXPECT_FALSE(showsNoColourMark(0x01000000));
  EXPECT_FALSE(showsNoColourMark(0xFF000000));
}

}  // namespace
}  // namespace quvrel::test
