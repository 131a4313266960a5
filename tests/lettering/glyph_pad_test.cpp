/*
 * Checks how pen positions become em points, how strokes are painted and fitted to a thumbnail,
 * and how the pad turns mouse, tablet and direct pointer calls into strokes. The painting tests
 * draw into a transparent image and measure the span of opaque pixels in one row or column. The
 * pad tests share a stroke list with the pad, which adds a stroke to it when the pen is lifted;
 * two callbacks record the changes and when drawing starts and ends.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "lettering/handfont/glyph_pad.h"
#include "lettering/handfont/glyph_painter.h"

namespace quvrel::test {
namespace {

// The extent of the ink (the red channel) along a row or a column of the image.
int inkRun(const QImage& image, int fixed, bool alongRow) {
  int first = -1, last = -1;
  const int n = alongRow ? image.width() : image.height();
  for (int i = 0; i < n; ++i) {
    const QColor c = alongRow ? image.pixelColor(i, fixed) : image.pixelColor(fixed, i);
    // Alpha above half marks ink on the transparent ground, so a faintly covered edge pixel does
    // not widen the run.
    if (c.alpha() > 127) {
      if (first < 0) first = i;
      last = i;
    }
  }
  // Both ends count and gaps between them are included: ink from 120 to 129 gives 10. With no ink,
  // first is still -1 and the run is 0.
  return first < 0 ? 0 : last - first + 1;
}

QImage painted(const GlyphPainter& g, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, which inkRun could take for ink.
  image.fill(Qt::transparent);
  QPainter p(&image);
  g.paint(p, QSizeF(size));
  return image;
}

GlyphPainter inkOnly(QList<HandStroke> strokes, bool fit = false) {
  GlyphPainter g;
  g.strokes = std::make_shared<QList<HandStroke>>(std::move(strokes));
  g.inkColour = Qt::red;
  g.fitToBox = fit;
  return g;
}

// Both axes are divided by the pad height, so 500 by 250 spans 2 by 1 em and (125, 50) becomes
// (0.5, 0.2). Without a height there is no scale and so no point.
TEST(GlyphPadMapping, PointsAreInEmAndClampedToThePad) {
  struct Case {
    const char* name;
    QPointF position;
    QSizeF size;
    std::optional<QPointF> expected;
  } cases[] = {
      {"inside", {125, 50}, {500, 250}, QPointF(0.5, 0.2)},
      {"left of the pad", {-30, 100}, {500, 250}, QPointF(0, 0.4)},
      {"right of the pad", {900, 100}, {500, 250}, QPointF(2, 0.4)},
      {"above", {250, -10}, {500, 250}, QPointF(1, 0)},
      {"below", {250, 400}, {500, 250}, QPointF(1, 1)},
      {"no height", {10, 10}, {500, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(padPoint(c.position, c.size), c.expected);
  }
}

TEST(GlyphPainting, TheNibIsAFractionOfTheBoxHeight) {
  EXPECT_DOUBLE_EQ(nibPixels(0.04, 250), 10);
  // A line across the 250-high pad with the 0.04 nib is 10 pixels thick, a dot 10 across.
  const QImage line = painted(inkOnly({{0.04, {QPointF(0.2, 0.5), QPointF(1.8, 0.5)}}}), QSize(500, 250));
  // The line runs from x 50 to x 450, so column 250 measures its thickness well away from the
  // ends.
  EXPECT_NEAR(inkRun(line, 250, false), 10, 1);
  const QImage dot = painted(inkOnly({{0.04, {QPointF(1, 0.5)}}}), QSize(500, 250));
  EXPECT_NEAR(inkRun(dot, 125, true), 10, 1);
  EXPECT_NEAR(inkRun(dot, 250, false), 10, 1);
  // A one-point stroke of width 0.1 in a 200-high box is a disc of radius 10.
  const QImage disc = painted(inkOnly({{0.1, {QPointF(0.5, 0.5)}}}), QSize(200, 200));
  EXPECT_NEAR(inkRun(disc, 100, true), 20, 1);
}

TEST(GlyphPainting, ThumbnailsAreFittedAndCentred) {
  const HandFontMetrics metrics;
  // A vertical line: the 0.12 minimum width keeps the scale finite, so the height decides.
  const QList<HandStroke> bar{{0.04, {QPointF(0.5, 0.1), QPointF(0.5, 0.96)}}};
  const std::optional<GlyphFit> fit = glyphThumbnailFit(bar, metrics, QSizeF(44, 40));
  ASSERT_TRUE(fit);
  // The height allows about 42.8 and the width 0.88 * 44 / 0.12, about 322.7; the smaller keeps
  // the glyph inside both.
  EXPECT_NEAR(fit->scale, 0.92 * 40 / 0.86, 1e-9);
  EXPECT_NEAR(0.5 * fit->scale + fit->offset.x(), 22, 1e-9) << "centred horizontally";
  // A glyph box thinner than 0.2 is fitted as if it were 0.2 high.
  const std::optional<GlyphFit> thin = glyphThumbnailFit(bar, {0.5, 0.55, 0.58, 0.6}, QSizeF(44, 40));
  ASSERT_TRUE(thin);
  // The bar is still 0.86 high, yet 0.2 counts: the height is taken from the metrics, not from the
  // ink. The smaller scale wins, here 184 for the height against about 322.7 for the width.
  EXPECT_NEAR(thin->scale, 0.92 * 40 / 0.2 < 0.88 * 44 / 0.12 ? 0.92 * 40 / 0.2 : 0.88 * 44 / 0.12, 1e-9);
  EXPECT_FALSE(glyphThumbnailFit({}, metrics, QSizeF(44, 40)));
  // A stroke without points has no extent, so it counts as nothing to fit.
  EXPECT_FALSE(glyphThumbnailFit({{0.04, {}}}, metrics, QSizeF(44, 40)));
  // An empty glyph paints nothing as a thumbnail.
  const QImage empty = painted(inkOnly({}, true), QSize(44, 40));
  for (int y = 0; y < 40; ++y) ASSERT_EQ(inkRun(empty, y, true), 0);
}

TEST(GlyphPainting, RepaintsFollowTheListAndTheLook) {
  const GlyphPainter a = inkOnly({{0.04, {QPointF(0, 0)}}});
  GlyphPainter b = a;
  EXPECT_TRUE(a == b);
  b.showGuides = true;
  EXPECT_TRUE(a == b) << "the guides flag alone repaints nothing";
  // The new list holds equal strokes, so equality goes by the list object and not by its content.
  b.strokes = std::make_shared<QList<HandStroke>>(*a.strokes);
  EXPECT_FALSE(a == b) << "another list";
  b = a;
  b.metrics.baseline = 0.7;
  EXPECT_FALSE(a == b);
}

class GlyphPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strokes = std::make_shared<QList<HandStroke>>();
    pad = std::make_unique<GlyphPad>(GlyphPad::Options{strokes, {}, QStringLiteral("A"), 0.04, [this] { ++changes; },
                                                       [this](bool d) { drawing << d; }});
    // At this height one em is 250 pixels and the pad is 1.6 em wide.
    pad->resize(400, 250);
    pad->show();
  }
  std::shared_ptr<QList<HandStroke>> strokes;
  std::unique_ptr<GlyphPad> pad;
  int changes = 0;
  QList<bool> drawing;
};

TEST_F(GlyphPadTest, ADragBecomesOneStrokeClampedToThePad) {
  QTest::mousePress(pad.get(), Qt::LeftButton, {}, QPoint(50, 50));
  // The position lies outside the pad: (-40, 300) is (-0.16, 1.2) in em and is clamped to (0, 1).
  QMouseEvent move(QEvent::MouseMove, QPointF(-40, 300), pad->mapToGlobal(QPointF(-40, 300)), Qt::NoButton,
                   Qt::LeftButton, {});
  QCoreApplication::sendEvent(pad.get(), &move);
  EXPECT_TRUE(strokes->isEmpty()) << "kept only when the pen is lifted";
  QTest::mouseRelease(pad.get(), Qt::LeftButton, {}, QPoint(100, 50));
  ASSERT_EQ(strokes->size(), 1);
  const HandStroke& s = strokes->first();
  EXPECT_DOUBLE_EQ(s.width, 0.04);
  EXPECT_EQ(s.points, (QList<QPointF>{QPointF(0.2, 0.2), QPointF(0, 1), QPointF(0.4, 0.2)}));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(drawing, (QList<bool>{true, false}));
}

TEST_F(GlyphPadTest, AClickIsADotAndACancelledStrokeIsDropped) {
  QTest::mouseClick(pad.get(), Qt::LeftButton, {}, QPoint(200, 125));
  ASSERT_EQ(strokes->size(), 1);
  EXPECT_EQ(strokes->first().points, QList<QPointF>{QPointF(0.8, 0.5)}) << "one point: the pen did not move";
  EXPECT_LT(pad->grab().toImage().pixelColor(200, 125).lightness(), 100) << "the dot is painted in ink";

  pad->pointerDown(QPointF(10, 10));
  pad->pointerMove(QPointF(60, 60));
  ASSERT_TRUE(pad->strokeInProgress());
  pad->pointerCancel();
  EXPECT_FALSE(pad->strokeInProgress());
  EXPECT_EQ(strokes->size(), 1) << "the strokes are unchanged";
  EXPECT_EQ(changes, 1);
  // A cancel reports the end of drawing as a release does, but no change.
  EXPECT_EQ(drawing.last(), false);
  // A release after the cancel adds nothing.
  pad->pointerUp(QPointF(60, 60));
  EXPECT_EQ(strokes->size(), 1);
}

TEST_F(GlyphPadTest, ThePenDrawsThroughTabletEvents) {
  const auto tablet = [&](QEvent::Type type, QPointF at) {
    QTabletEvent e(type, QPointingDevice::primaryPointingDevice(), at, pad->mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, {},
                   type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton,
                   type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    QCoreApplication::sendEvent(pad.get(), &e);
    // Qt sends a mouse event after a tablet event nobody accepted, which would draw the stroke a
    // second time.
    EXPECT_TRUE(e.isAccepted());
  };
  tablet(QEvent::TabletPress, QPointF(25, 25));
  tablet(QEvent::TabletMove, QPointF(50, 25));
  tablet(QEvent::TabletRelease, QPointF(75, 25));
  ASSERT_EQ(strokes->size(), 1);
  EXPECT_EQ(strokes->first().points.size(), 3);
}

}  // namespace
}  // namespace quvrel::test
