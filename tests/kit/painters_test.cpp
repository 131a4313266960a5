/*
 * Checks the kit's painting helpers, mostly through the geometry they hand back, such as
 * rectangles, paths, ticks and cells, and otherwise through pixels of off-screen images. Those
 * images start out transparent, so alpha found in them comes from the painting under test. Colours
 * are compared with the current palette, which is why the shadow test picks a window style before
 * it renders and compares. Many expected numbers build on one card of 200 × 100, whose surface
 * spans x 14 to 186 and y 14 to 86.
 */
#include <QImage>
#include <QPainter>

#include "kit/card_surface.h"
#include "kit/control_painters.h"
#include "kit/decorative_painters.h"
#include "kit/theme.h"
#include "kit/themed_surface_painter.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using S = WindowStyle;

class PaintersTest : public KitTest {};

// The image has one pixel per unit of the painted size, so a point worked out in painter
// coordinates is also the pixel to probe.
template <typename P>
QImage render(const P& painter, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  painter.paint(p, QSizeF(size));
  return image;
}

TEST_F(PaintersTest, CardSurfaceRectAndRadiusByStyle) {
  EXPECT_EQ(cardSurfaceRect(QSizeF(200, 100)), QRectF(QPointF(14, 14), QPointF(186, 86)));
  // Heights are those of the whole card; the surface is 28 lower. The balloon radius of 16 is
  // capped at half the surface height: 60 leaves 32, which still allows 16, while 40 leaves 12 and
  // so gives 6.
  struct Case {
    S style;
    double height, radius;
  } cases[] = {{S::balloon, 100, 16}, {S::balloon, 60, 16}, {S::inkBalloon, 40, 6}, {S::tone, 100, 9},
               {S::board, 100, 3},    {S::ink, 100, 2},     {S::inkBoard, 100, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(windowStyleId(c.style).toStdString() + " " + std::to_string(c.height));
    EXPECT_DOUBLE_EQ(cardSurfaceRadius(cardSurfaceRect(QSizeF(200, c.height)), c.style), c.radius);
  }
}

TEST_F(PaintersTest, TailBaseAndTipAreClampedAlongTheEdge) {
  const QRectF R = cardSurfaceRect(QSizeF(200, 100));  // radius 16 in the balloon kinds
  // Along the top and bottom edges the base stays 16 + 7 = 23 from the corner, the radius plus
  // half the tail's width, and the tip stays 6 from it. On the right edge the limits are 9 and 4.
  // Across the edge, the tip ends 2 short of the given point: y 2 becomes 4, and 98 becomes 96.
  struct Case {
    const char* name;
    CardTail tail;
    QPointF base;  // F
    QPointF tip;   // T
    // g is the unit step along the edge that carries the tail, n the unit step from that edge into
    // the card.
    QPointF g, n;
  } cases[] = {
      {"below, far left", {TooltipSide::below, QPointF(-50, 2)}, {R.left() + 16 + 7, R.top()}, {R.left() + 6, 4}, {1, 0}, {0, 1}},
      {"above, far right", {TooltipSide::above, QPointF(500, 98)}, {R.right() - 23, R.bottom()}, {R.right() - 6, 96}, {1, 0}, {0, -1}},
      {"right, centred", {TooltipSide::right, QPointF(2, 50)}, {R.left(), 50}, {4, 50}, {0, 1}, {1, 0}},
      {"left, far up", {TooltipSide::left, QPointF(198, -20)}, {R.right(), R.top() + 9}, {196, R.top() + 4}, {0, 1}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPainterPath path = cardTailPath(R, c.tail);
    // move-to M, then two quadratic curves (stored as cubics): the first ends at the tip.
    ASSERT_GE(path.elementCount(), 7);
    // QPainterPath stores a cubic as three elements, two control points and the end, so the curves
    // end at elements 3 and 6.
    const QPointF M(path.elementAt(0).x, path.elementAt(0).y);
    const QPointF T(path.elementAt(3).x, path.elementAt(3).y);
    const QPointF N(path.elementAt(6).x, path.elementAt(6).y);
    // The tail starts and ends 7 to either side of the base and 4 inside the card, so that it
    // overlaps the surface it is joined to. In the first case the base (37, 14) gives M = (30, 18)
    // and N = (44, 18).
    EXPECT_EQ(M, c.base - 7 * c.g + 4 * c.n);
    EXPECT_EQ(T, c.tip);
    EXPECT_EQ(N, c.base + 7 * c.g + 4 * c.n);
  }
  // The outline carries the tail only in the balloon kinds.
  const CardTail tail{TooltipSide::below, QPointF(100, 2)};
  // The surface begins at y 14, so a point at y 8 can only be inside the outline through the tail.
  EXPECT_TRUE(cardOutlinePath(QSizeF(200, 100), S::balloon, tail).contains(QPointF(100, 8)));
  EXPECT_FALSE(cardOutlinePath(QSizeF(200, 100), S::board, tail).contains(QPointF(100, 8)));
}

TEST_F(PaintersTest, InkRibbonSamplesAtLeastTwelveIntervalsAndIsStable) {
  // One interval for each 3 px of length, but no fewer than 12: a length of 30 would give 10 and
  // is raised to 12, while 300 gives 100.
  EXPECT_EQ(inkRibbonIntervals(30), 12);
  EXPECT_EQ(inkRibbonIntervals(35.9), 12);
  EXPECT_EQ(inkRibbonIntervals(300), 100);
  QPainterPath small;
  small.addRect(QRectF(0, 0, 8, 8));  // 32 px around
  const QPainterPath ribbon = inkRibbonPath(small, 2.1);
  EXPECT_EQ(ribbon.toSubpathPolygons().size(), 2);  // outer and inner polyline
  EXPECT_EQ(ribbon.toSubpathPolygons()[0].size(), 13 + 1);  // 13 samples, closed
  // The wobble is repeatable: the same outline and width give the same points, so an inked edge
  // keeps its shape from one paint to the next.
  EXPECT_EQ(inkRibbonPath(small, 2.1), ribbon);
  // The band lies across the outline: its half width swings within 0.75..1.25 × base / 2 (+ wobble).
  const QPainterPath card = cardOutlinePath(QSizeF(200, 100), S::ink, std::nullopt);
  const QPainterPath band = inkRibbonPath(card, 2.1);
  // The card's top edge runs at y 14. With a base of 2.1 the half width is at most 1.25 × 1.05 =
  // 1.3125, so a point 2.5 above the edge leaves about 1.19 for the wobble. The middle of the card
  // must stay outside the band, which is a ring and not a filled shape.
  EXPECT_TRUE(band.contains(QPointF(100, 14)));
  EXPECT_FALSE(band.contains(QPointF(100, 14 - 2.5)));
  EXPECT_FALSE(band.contains(QPointF(100, 50)));
}

TEST_F(PaintersTest, InkedSurfacesCastAHardShadowOthersASoftOne) {
  // One pixel inside the (3, 3) shadow band right of the surface.
  const QPoint probe(186 + 2, 50);
  style(S::inkBoard);
  QImage ink = render(ThemedSurfacePainter{S::inkBoard, std::nullopt}, QSize(200, 100));
  EXPECT_EQ(ink.pixelColor(probe).rgb(), AppPalette::current().ink.rgb());
  EXPECT_EQ(ink.pixelColor(probe).alpha(), 255);
  style(S::board);
  QImage board = render(ThemedSurfacePainter{S::board, std::nullopt}, QSize(200, 100));
  // At the same probe the hard shadow is fully opaque, whereas the soft one has less than half of
  // full alpha.
  EXPECT_LT(board.pixelColor(probe).alpha(), 128);
  // The ruler baseline moves from 1 to 2.5 px above the bottom edge: tick 0 sits at x = 18.5.
  EXPECT_GT(board.pixelColor(18, 84).blue(), board.pixelColor(18, 84).red());
  // Equality covers the tail too, and a default CardTail is still a tail: it differs from nullopt.
  EXPECT_EQ(ThemedSurfacePainter({S::board, std::nullopt}), ThemedSurfacePainter({S::board, std::nullopt}));
  EXPECT_NE(ThemedSurfacePainter({S::board, CardTail{}}), ThemedSurfacePainter({S::board, std::nullopt}));
}

TEST_F(PaintersTest, DashesRulersGridsAndHalftone) {
  // A dash and its gap take 10, so dashes start at 0, 10 and 20. The last would run to 26 and is
  // cut at the length, 25.
  const auto dashes = dashIntervals(25, 6, 4);
  ASSERT_EQ(dashes.size(), 3u);
  EXPECT_EQ(dashes[0], std::make_pair(0.0, 6.0));
  EXPECT_EQ(dashes[1], std::make_pair(10.0, 16.0));
  EXPECT_EQ(dashes[2], std::make_pair(20.0, 25.0));

  const auto ticks = rulerStripTicks(QSizeF(51, 10));
  ASSERT_EQ(ticks.size(), 11u);
  // Ticks 0 and 10 take the full height of 10, tick 5 takes 62% of it and tick 1 takes 36%. Tick 0
  // starts at the bottom edge, y 10.
  EXPECT_DOUBLE_EQ(ticks[0].length(), 10);
  EXPECT_DOUBLE_EQ(ticks[10].length(), 10);
  EXPECT_DOUBLE_EQ(ticks[5].length(), 6.2);
  EXPECT_DOUBLE_EQ(ticks[1].length(), 3.6);
  EXPECT_DOUBLE_EQ(ticks[0].p1().y(), 10);

  // With a height of 0 the vertical lines have no length but still have dx 0, while the horizontal
  // ones have dx 100, so the filter below tells them apart. A width of 100 in steps of 10 gives 11
  // lines, as both edges count.
  const auto grid = gridLines(QSizeF(100, 0), 10);
  std::vector<GridLine> vertical;
  for (const GridLine& g : grid)
    if (g.line.dx() == 0) vertical.push_back(g);
  ASSERT_EQ(vertical.size(), 11u);
  for (int j = 0; j <= 10; ++j) EXPECT_EQ(vertical[j].major, j % 5 == 0) << j;

  // Dots are listed row by row from the top. With true, band 7 is at the front and the dots stop
  // before 72% of the width; with false, band 7 is at the back.
  const auto dots = halftoneDots(QSizeF(100, 40), 4, true);
  ASSERT_FALSE(dots.empty());
  for (const HalftoneDot& d : dots) {
    EXPECT_LT(d.centre.x(), 72);
    EXPECT_GE(d.band, 0);
    EXPECT_LE(d.band, 7);
  }
  EXPECT_EQ(dots.front().band, 7);
  EXPECT_EQ(halftoneDots(QSizeF(100, 40), 4, false).back().band, 7);
  // Odd rows are shifted by half a spacing.
  const auto shifted = halftoneDots(QSizeF(10, 8), 4, false);  // row 0 at x 2, 6; row 1 at x 4, 8
  ASSERT_EQ(shifted.size(), 4u);
  EXPECT_EQ(shifted[2].centre, QPointF(4, 6));
  EXPECT_EQ(shifted[3].centre, QPointF(8, 6));
}

TEST_F(PaintersTest, CropMarksLieOutsideTheBoxOnItsEdges) {
  // A gap of 5 and a length of 11 put the far ends 16 outside the box: at −16 and 116 across, at
  // −16 and 66 down. Two marks at each of four corners make 8.
  const auto lines = cropMarkLines(QSizeF(100, 50), 5, 11);
  ASSERT_EQ(lines.size(), 8u);
  for (const QLineF& l : lines) {
    const bool horizontal = l.dy() == 0;
    // Each line runs outwards, so p2 is the far end and p1 the one near the box.
    const QPointF far = l.p2();
    EXPECT_TRUE(horizontal ? (far.x() == -16 || far.x() == 116) : (far.y() == -16 || far.y() == 66));
    EXPECT_TRUE(horizontal ? (l.p1().y() == 0 || l.p1().y() == 50) : (l.p1().x() == 0 || l.p1().x() == 100));
  }
  // Only the colour decides a repaint.
  EXPECT_EQ((CropMarksPainter{3, 7, Qt::red}), (CropMarksPainter{5, 11, Qt::red}));
  EXPECT_NE((CropMarksPainter{3, 7, Qt::red}), (CropMarksPainter{3, 7, Qt::blue}));
}

TEST_F(PaintersTest, SliderKnobCheckerboardAndCaptionGlyphs) {
  // The knob's centre stays 9 away from either end of the track, so its travel is 200 − 18 = 182.
  EXPECT_DOUBLE_EQ(valueTrackKnobX(0, 200), 9);
  EXPECT_DOUBLE_EQ(valueTrackKnobX(1, 200), 191);
  const QImage track = render(ValueTrackPainter{0.5, true}, QSize(200, 24));
  // At 0.5 the knob stands at 9 + 0.5 × 182 = 100. Pixel 40 is therefore on the filled part, 160
  // on the rest, and 100 on the knob's face.
  EXPECT_EQ(track.pixelColor(40, 12).rgb(), AppPalette::current().accent.rgb());
  EXPECT_EQ(track.pixelColor(160, 12).rgb(), AppPalette::current().lineStrong.rgb());
  EXPECT_EQ(track.pixelColor(100, 12).rgb(), AppPalette::current().surface.rgb());

  const auto cells = checkerboardCells(QSizeF(12, 6));  // cells at x 0, 5, 10 and y 0, 5
  // Only cells whose column and row add up to an even number are listed, row by row. The cell at x
  // 10 is kept although it reaches past the width of 12.
  const std::vector<QPointF> expected{{0, 0}, {10, 0}, {5, 5}};
  EXPECT_EQ(cells, expected);

  // A 10 px glyph centred in 46 × 32 starts at (18, 11). Maximise and restore sit half a pixel
  // further in both directions, and close does not.
  EXPECT_EQ(captionGlyphPath(CaptionGlyph::maximise, QSizeF(46, 32)).boundingRect(), QRectF(18.5, 11.5, 10, 10));
  EXPECT_EQ(captionGlyphPath(CaptionGlyph::close, QSizeF(46, 32)).boundingRect(), QRectF(18, 11, 10, 10));
  EXPECT_EQ(captionGlyphPath(CaptionGlyph::restore, QSizeF(46, 32)).boundingRect(), QRectF(18.5, 11.5, 10, 10));
}

TEST_F(PaintersTest, BlurredShadowsSpreadPastTheShapeAndHardOnesDoNot) {
  QPainterPath box;
  box.addRect(QRectF(20, 20, 40, 40));
  QPointF origin;
  // The blurred image is larger than the shape; origin receives the place of its top left pixel in
  // the shape's coordinates.
  const QImage blurred = blurredShape(box, 4, Qt::black, 1, &origin);
  EXPECT_LT(origin.x(), 20 - 8);
  // Turns a point in the shape's coordinates into a pixel of the blurred image.
  const auto alphaAt = [&](QPointF p) { return blurred.pixelColor((p - origin).toPoint()).alpha(); };
  // The middle is 20 px, or five sigmas, from the nearest edge, so the blur hardly lowers it. At x
  // 17, 3 px outside the box, the shadow shows at less than half strength.
  EXPECT_GT(alphaAt({40, 40}), 250);
  EXPECT_GT(alphaAt({17, 40}), 10);
  EXPECT_LT(alphaAt({17, 40}), 128);
  EXPECT_LT(alphaAt({9, 40}), 3);  // three sigmas out

  BoxDecoration d;
  d.fill = Qt::white;
  // The box covers 10 to 50, and its shadow, moved by 3 without blur, covers 13 to 53. Pixel 51 is
  // thus shadow alone, 54 is past it, and at 30 the white fill covers the shadow.
  d.shadows = {Shadow{Qt::black, {3, 3}, 0, 0}};
  QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    paintBoxDecoration(p, QRectF(10, 10, 40, 40), d);
  }
  EXPECT_EQ(image.pixelColor(51, 30), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(54, 30).alpha(), 0);
  EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));
}

TEST_F(PaintersTest, ShadowExtentHoldsAllThatTheShadowsPaint) {
  const QColor ink(0, 0, 0);
  struct Case {
    const char* name;
    Shadows shadows;
  } cases[] = {
      {"panel", {Shadow{ink, {0, 22}, 60, 0}, Shadow{ink, {0, 3}, 10, 0}}},
      {"raised", {Shadow{ink, {0, 10}, 30, 0}, Shadow{ink, {0, 2}, 6, 0}}},
      {"sideways with spread", {Shadow{ink, {-7, 4}, 8, 3}}},
      {"hard", {Shadow{ink, {6, 6}, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect box(200, 200, 120, 80);
    // The box has at least 200 px free on each side, so paint that went beyond the extent would
    // land in the image and be found, not clipped away.
    QImage image(720, 720, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      // Only the shadows are painted, without a fill.
      for (const Shadow& s : c.shadows) paintShadow(p, boxPath(QRectF(box), CornerRadii::all(8)), s);
    }
    // Grows to the bounding box of the pixels with any alpha at all, even 1 of 255.
    QRect painted;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0) painted |= QRect(x, y, 1, 1);
    // The extent has to be large enough; it may be larger than the painted area.
    const QRect room = box.marginsAdded(shadowExtent(c.shadows));
    EXPECT_TRUE(room.contains(painted)) << painted.x() << "," << painted.y() << " " << painted.width() << "x"
                                        << painted.height();
  }
}

}  // namespace
}  // namespace quvrel::test
