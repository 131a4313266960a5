// The page screens' geometry and the page editor's overlay, as pure functions.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "pages/page_editor_overlay_painter.h"
#include "pages/page_geometry.h"

namespace quvrel {
namespace {

// Corners run clockwise on screen from the top left, without repeating the first one. So corner 0
// is top left and 2 is bottom right, while edge 0 is the top, 1 the right and 2 the bottom. The
// handle and normal tests below count on this numbering.
QPolygonF rect(double x0, double y0, double x1, double y1) {
  return QPolygonF({QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1), QPointF(x0, y1)});
}

// Compares each coordinate by itself with an absolute tolerance, so a failure names the axis that
// is off and the test goes on.
void expectNear(QPointF actual, QPointF expected, const char* what) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
  EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

TEST(PageGeometry, FitLeavesRoomRoundThePageAndRefusesTinyCanvasesAndEmptyPages) {
  // Across, 800 − 72 leaves 728 for 210, a scale of about 3.47; down, 498 for 297 gives about
  // 1.68. The smaller one wins, or the page would run out of the canvas.
  const PageFit a4 = fitPage(QSizeF(800, 600), QSizeF(210, 297));
  ASSERT_TRUE(a4.valid());
  EXPECT_DOUBLE_EQ(a4.scale, 498.0 / 297.0) << "the height limits it: 600 − 72 − 30";
  // The page is about 352 wide at this scale, so some 224 stays free on either side. Above it are
  // 36 and below it 66, which is why the height gives up 30 more than the width.
  expectNear(a4.origin, QPointF((800 - 210 * a4.scale) / 2, 36), "centred, 36 above");
  expectNear(a4.toCanvas(QPointF(210, 297)), QPointF(800 - a4.origin.x(), 36 + 498), "the far corner");
  expectNear(a4.toPage(a4.toCanvas(QPointF(12.5, 40))), QPointF(12.5, 40), "and back");
  const PageFit wide = fitPage(QSizeF(600, 2000), QSizeF(210, 297));
  EXPECT_DOUBLE_EQ(wide.scale, 528.0 / 210.0) << "the width limits it: 600 − 72";

  // Each row spoils one thing: a canvas whose margins use up a whole side, no canvas at all, or a
  // page side that would be divided by zero or by NaN.
  const struct {
    const char* name;
    QSizeF canvas;
    QSizeF page;
  } none[] = {
      {"72 wide", {72, 600}, {210, 297}},
      {"102 high", {800, 102}, {210, 297}},
      {"no width", {0, 0}, {210, 297}},
      {"page of zero width", {800, 600}, {0, 297}},
      {"page of zero height", {800, 600}, {210, 0}},
      {"page not a number", {800, 600}, {NAN, 297}},
  };
  for (const auto& c : none) {
    SCOPED_TRACE(c.name);
    const PageFit fit = fitPage(c.canvas, c.page);
    EXPECT_FALSE(fit.valid());
    // Even a refused fit must carry a scale that can be calculated with. NaN needs its own check
    // because NaN < 0 is false.
    EXPECT_FALSE(std::isnan(fit.scale) || fit.scale < 0);
  }
  // One unit is left each way after the margins, so the scale is 1/297: tiny, but still a fit.
  EXPECT_TRUE(fitPage(QSizeF(73, 103), QSizeF(210, 297)).valid()) << "just past the limits";
}

TEST(PageGeometry, TheHitTestCountsEdgesAndCornersAndNeverLetsADegenerateOutlineTakeThePage) {
  const QPolygonF square = rect(10, 10, 50, 50);
  const QPolygonF triangle({QPointF(0, 0), QPointF(40, 0), QPointF(0, 40)});
  // These three points enclose no area, so only the segment between the end points counts. (100,
  // 100) lies on the same infinite line but beyond (20, 20); a test of sides alone would accept
  // it.
  const QPolygonF line({QPointF(0, 0), QPointF(10, 10), QPointF(20, 20)});
  const QPolygonF point({QPointF(5, 5)});
  const QPolygonF twoPoints({QPointF(0, 0), QPointF(30, 0)});
  const struct {
    const char* name;
    // Two rows bind this reference to a temporary polygon. Brace initialisation of the table keeps
    // those temporaries alive as long as the table; giving the struct a constructor would end
    // that.
    const QPolygonF& outline;
    QPointF p;
    bool inside;
  } cases[] = {
      {"inside", square, {30, 30}, true},
      {"on an edge", square, {10, 30}, true},
      {"on a corner", square, {50, 50}, true},
      {"just outside", square, {50.01, 30}, false},
      {"on the slanted edge", triangle, {20, 20}, true},
      {"past the slanted edge", triangle, {21, 21}, false},
      {"reversed winding", QPolygonF(QList<QPointF>(square.rbegin(), square.rend())), {30, 30}, true},
      {"collinear: on it", line, {15, 15}, true},
      {"collinear: beside it", line, {15, 16}, false},
      {"collinear: far away", line, {100, 100}, false},
      {"one point: on it", point, {5, 5}, true},
      {"one point: elsewhere", point, {5, 6}, false},
      {"two points: on the segment", twoPoints, {12, 0}, true},
      {"two points: below it", twoPoints, {12, 1}, false},
      {"no points", QPolygonF(), {0, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(outlineContains(c.outline, c.p), c.inside) << c.name;

  // Overlapping panels: the last one listed is on top.
  const std::vector<QPolygonF> panels{rect(0, 0, 100, 100), rect(50, 50, 150, 150), line};
  // The point lies in both squares, and the higher index wins. The collinear outline ends at (20,
  // 20) and does not reach it.
  EXPECT_EQ(panelIndexAtPoint(panels, {75, 75}), 1);
  EXPECT_EQ(panelIndexAtPoint(panels, {25, 25}), 0) << "not the collinear outline, though listed last";
  EXPECT_EQ(panelIndexAtPoint(panels, {15, 15}), 2) << "on its segment, it is on top";
  EXPECT_EQ(panelIndexAtPoint(panels, {160, 160}), std::nullopt);
}

TEST(PageGeometry, DragsAreSquaredAndCutsSnappedToFortyFiveDegrees) {
  const QPointF s(10, 10);
  const double rad = 3.14159265358979323846 / 180;
  const struct {
    const char* name;
    double degrees;
    double snapped;
  } angles[] = {{"30° → 45°", 30, 45}, {"20° → 0°", 20, 0}, {"-30° → -45°", -30, -45},
                {"100° → 90°", 100, 90}, {"170° → 180°", 170, 180}, {"22.6° → 45°", 22.6, 45}};
  // Angles go to the nearest multiple of 45, so the turning point is 22.5: 20 falls back to 0 and
  // 22.6 goes on to 45. The negative row checks that rounding works the same below zero.
  for (const auto& a : angles) {
    const QPointF p = s + QPointF(std::cos(a.degrees * rad), std::sin(a.degrees * rad)) * 20;
    const QPointF snapped = snapAngle45(s, p);
    EXPECT_NEAR(offsetLength(snapped - s), 20, 1e-9) << a.name << ": the length stays";
    expectNear(snapped, s + QPointF(std::cos(a.snapped * rad), std::sin(a.snapped * rad)) * 20, a.name);
  }
  // The drag is 30 by 10, so both sides become 30.
  expectNear(constrainToSquare(s, {40, 20}), {40, 40}, "the larger side wins");
  // The drag is −10 by 30: the side becomes 30 but x keeps its minus, hence 10 − 30 = −20.
  expectNear(constrainToSquare(s, {0, 40}), {-20, 40}, "signs kept");
  // A height of 0 has no sign to grow in, so it stays 0 instead of becoming 30.
  expectNear(constrainToSquare(s, {40, 10}), {40, 10}, "a purely horizontal drag stays on its line");
}

TEST(PageGeometry, HandlesCornersBeforeEdgesAndNormalsPointOutwards) {
  const QPolygonF square = rect(100, 100, 300, 300);
  const struct {
    const char* name;
    QPointF p;
    std::optional<PanelHandle> handle;
  } cases[] = {
      {"corner within 10 beats an edge within 8", {108, 105}, PanelHandle{PanelHandle::Kind::corner, 0}},
      {"10 from a corner", {300, 310}, PanelHandle{PanelHandle::Kind::corner, 2}},
      {"edge within 8", {200, 292}, PanelHandle{PanelHandle::Kind::edge, 2}},
      {"edge at 8 exactly", {308, 200}, PanelHandle{PanelHandle::Kind::edge, 1}},
      {"nothing at 9 from an edge", {200, 109}, std::nullopt},
      {"inside, far from the handles", {200, 200}, std::nullopt},
  };
  // (108, 105) is about 9.4 from corner 0 and only 5 from the top edge, yet the corner wins, so
  // corners must be tried before edges. Both limits are inclusive: exactly 10 and exactly 8 still
  // count.
  for (const auto& c : cases) EXPECT_EQ(panelHandleAt(square, c.p), c.handle) << c.name;

  // y grows downwards, so outwards from the top edge is negative y.
  expectNear(edgeOutwardNormal(square, 0), {0, -1}, "top edge");
  expectNear(edgeOutwardNormal(square, 1), {1, 0}, "right edge");
  expectNear(edgeOutwardNormal(QPolygonF(QList<QPointF>(square.rbegin(), square.rend())), 0), {0, 1},
             "either winding: the reversed outline's first edge is the bottom one");
  // The first two points coincide, so the edge has no direction. The answer is a zero vector, not
  // the NaN that dividing by its length would give.
  expectNear(edgeOutwardNormal(QPolygonF({QPointF(1, 1), QPointF(1, 1), QPointF(5, 5)}), 0), {0, 0}, "no length");
  EXPECT_DOUBLE_EQ(distanceToSegment({5, 5}, {0, 0}, {0, 0}), std::hypot(5, 5));
  EXPECT_DOUBLE_EQ(distanceToSegment({5, 5}, {0, 0}, {10, 0}), 5);
  // The nearest point is held to the segment's end at (10, 0). Measured to the infinite line the
  // distance would be 0.
  EXPECT_DOUBLE_EQ(distanceToSegment({15, 0}, {0, 0}, {10, 0}), 5) << "past the end";
}

TEST(PageGeometry, ADrawnPanelNeedsBothSidesAndOneOfAMillimetre) {
  const QSizeF page(200, 200);
  const struct {
    const char* name;
    QPointF from, to;
    std::optional<QPolygonF> corners;
  } cases[] = {
      {"0 × 80", {50, 10}, {50, 90}, std::nullopt},
      {"0.5 × 0.5", {50, 50}, {50.5, 50.5}, std::nullopt},
      {"0.5 × 80 is a thin strip", {50, 10}, {50.5, 90}, rect(50, 10, 50.5, 90)},
      {"dragged up and left", {90, 90}, {10, 20}, rect(10, 20, 90, 90)},
      {"ending past the page: clipped", {150, 150}, {260, 230}, rect(150, 150, 200, 200)},
      {"wholly beside the page", {220, 10}, {260, 90}, std::nullopt},
      {"wholly above the page", {10, -50}, {90, -10}, std::nullopt},
  };
  // Corners come back from the top left whichever way the drag went, and the size is judged after
  // clipping: 150 to 260 across leaves 50 on the page, while a drag wholly beside it leaves
  // nothing.
  for (const auto& c : cases) EXPECT_EQ(drawnPanelCorners(c.from, c.to, page), c.corners) << c.name;

  EXPECT_FALSE(cutLongEnough({10, 10}, {11.9, 10})) << "1.9 mm";
  EXPECT_TRUE(cutLongEnough({10, 10}, {12, 10}));
  const std::vector<QPolygonF> panels{rect(0, 0, 100, 100)};
  // The middle is at x = 120, past the panel's side at 100, so only the start can name the panel.
  EXPECT_EQ(panelToCut(panels, {50, 50}, {190, 50}), 0) << "its middle outside, its start inside";
  EXPECT_EQ(panelToCut(panels, {150, 50}, {190, 50}), std::nullopt) << "middle and start outside";
}

TEST(PageEditorOverlay, DashesRestartAtEveryCornerAndTheCutCrossesThePage) {
  // A dash is 4.5 long and the next begins at 9. On an edge of 10 the second one is cut to a
  // length of 1 so that it does not run round the corner.
  const auto ten = marginEdgeDashes({0, 0}, {10, 0});
  ASSERT_EQ(ten.size(), 2u) << "an edge of 10 has two dashes";
  EXPECT_EQ(ten[0], QLineF(0, 0, 4.5, 0));
  EXPECT_EQ(ten[1], QLineF(9, 0, 10, 0));
  EXPECT_TRUE(marginEdgeDashes({5, 5}, {5, 5}).empty());

  // The two points are about 0.71 apart, too close to give the line a dependable direction.
  EXPECT_FALSE(cutLineThrough({10, 10}, {10.5, 10.5}, {400, 300})) << "a pixel or less shows no line";
  const auto line = cutLineThrough({100, 100}, {100, 140}, {400, 300});
  ASSERT_TRUE(line);
  // The line is stretched far beyond both gesture points, so it crosses a canvas 300 high from top
  // to bottom.
  EXPECT_LE(line->p1().y(), -300);
  EXPECT_GE(line->p2().y(), 400);

  // Painted: the draw rectangle is the same whichever way it was dragged; the cut line stays on
  // the page.
  const auto paint = [](const PageEditorOverlayPainter& overlay) {
    // Starting from a transparent image, alpha above 0 at a pixel proves the overlay painted
    // there.
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    overlay.paint(p, QSizeF(300, 300));
    return image;
  };
  PageEditorOverlayPainter overlay;
  // With this scale and origin, page point (x, y) lands on pixel (50 + 2x, 50 + 2y), and the page
  // covers pixels 50 to 250. The pixels probed below follow from that: the drawn rectangle spans
  // 70 to 130 by 70 to 110, with (100, 90) at its middle.
  overlay.page = QSizeF(100, 100);
  overlay.scale = 2;
  overlay.origin = QPointF(50, 50);
  overlay.lineColour = QColor(200, 0, 0);
  overlay.handleColour = QColor(0, 0, 200);
  overlay.marginColour = QColor(0, 0, 0);
  overlay.surfaceColour = Qt::white;
  overlay.mode = PageDrag::draw;
  overlay.gestureStart = {10, 10};
  overlay.gestureEnd = {40, 30};
  const QImage down = paint(overlay);
  std::swap(overlay.gestureStart, overlay.gestureEnd);
  EXPECT_EQ(paint(overlay), down);
  EXPECT_GT(qAlpha(down.pixel(100, 90)), 0) << "inside the rectangle, tinted";

  overlay.mode = PageDrag::cut;
  overlay.gestureStart = {50, 10};
  overlay.gestureEnd = {50, 20};
  const QImage cut = paint(overlay);
  // The gesture ends at page y = 20, which is pixel 90, so red at 200 can only come from the
  // lengthened line. Pixel 270 is below the page's end at 250.
  EXPECT_GT(qRed(cut.pixel(150, 200)), 100) << "the line runs on down the page";
  EXPECT_EQ(qAlpha(cut.pixel(150, 270)), 0) << "and stops at its edge";

  overlay.mode = PageDrag::none;
  overlay.selectedPanel = QPolygonF({QPointF(10, 10), QPointF(90, 10), QPointF(50, 80)});
  const QImage selected = paint(overlay);
  // Corner (10, 10) lands on pixel (70, 70) and the middle of the top edge, (50, 10), on (150,
  // 70). Both probes sit 5 pixels to the side of the centre to hit the coloured ring.
  EXPECT_GT(qBlue(selected.pixel(70 + 5, 70)), 100) << "a corner square's ring";
  EXPECT_GT(qBlue(selected.pixel(150 - 5, 70)), 100) << "a round handle in the middle of the top edge";
}

}  // namespace
}  // namespace quvrel
