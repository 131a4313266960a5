/*
 * Tests the canvas painters without a window, by painting into images and reading single pixels
 * back. The backdrop painter is filled in field by field, while the content and feedback painters
 * read a FakeCanvasEditor through a pointer, so a test changes the editor and renders again with
 * the same painter. Helper functions for geometry, zoom levels and cursor rules are checked
 * directly with numbers. The current palette is shared by the whole process, so tests that depend
 * on its colours set it first.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

#include "canvas/canvas_content_painter.h"
#include "canvas/canvas_feedback_painter.h"
#include "canvas/sheet_backdrop_painter.h"
#include "fake_canvas_editor.h"
#include "kit/app_palette.h"

namespace quvrel::test {
namespace {

QImage blank(int w, int h, QColor fill = Qt::transparent) {
  // A new QImage has undefined contents, so the fill is needed even for a transparent one.
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

// Paints once into a fresh image. With the default transparent fill, a pixel with any alpha must
// have come from the painter.
template <typename Painter>
QImage render(const Painter& painter, int w, int h, QColor fill = Qt::transparent) {
  QImage image = blank(w, h, fill);
  QPainter p(&image);
  painter.paint(p, QSizeF(w, h));
  // The painter has to let go of the image before it is returned.
  p.end();
  return image;
}

SheetBackdropPainter backdropAt(double zoom, double tx, double ty, double w, double h) {
  SheetBackdropPainter b;
  // Six values in the order of a 2D affine transform: the two columns of the scale, then the
  // translation. The zoom is also passed on its own, so both must agree.
  b.viewTransform = std::vector<float>{float(zoom), 0, 0, float(zoom), float(tx), float(ty)};
  b.zoom = zoom;
  b.sheetWidth = w;
  b.sheetHeight = h;
  return b;
}

// The points are flat x, y pairs, row by row, 22 apart and starting at 11. A side gets one dot per
// started 22 pixels: 23 gives 11 and 33, the latter outside the area, while 22 gives 11 alone. 100
// by 44 makes 5 times 2 dots, two numbers each.
TEST(SheetBackdrop, DotGrid) {
  EXPECT_EQ(dotGridPoints({23, 23}), (std::vector<float>{11, 11, 33, 11, 11, 33, 33, 33}));
  EXPECT_EQ(dotGridPoints({22, 22}), (std::vector<float>{11, 11}));
  EXPECT_TRUE(dotGridPoints({0, 50}).empty());
  EXPECT_EQ(dotGridPoints({100, 44}).size(), 5u * 2 * 2);
}

// The six view values expand to a 4 by 4 matrix stored column by column, with the translation at
// indices 12 and 13. Mapping (1, 1) gives (11.5, 22.5); the unequal signs of 0.5 would reveal
// swapped off-diagonal values.
TEST(SheetBackdrop, ViewMatrixAndZoom) {
  EXPECT_EQ(viewMatrix({2, 0.5, -0.5, 2, 10, 20}),
            (std::array<double, 16>{2, 0.5, 0, 0, -0.5, 2, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1}));
  const QTransform t = *viewTransformOf({2, 0.5, -0.5, 2, 10, 20});
  EXPECT_EQ(t.map(QPointF(1, 1)), QPointF(2 - 0.5 + 10, 0.5 + 2 + 20));
  // Four values are not a full transform, so there is none.
  EXPECT_FALSE(viewTransformOf({1, 0, 0, 1}));
  // Zero, negative and NaN zooms count as 1, which keeps divisions by the zoom meaningful.
  EXPECT_EQ(effectiveZoom(0), 1.0);
  EXPECT_EQ(effectiveZoom(-2), 1.0);
  EXPECT_EQ(effectiveZoom(std::nan("")), 1.0);
  EXPECT_EQ(effectiveZoom(4), 4.0);
}

// Equality of two painters means that nothing needs repainting, so a change in any field tested
// here must make them unequal.
TEST(SheetBackdrop, RepaintRule) {
  const SheetBackdropPainter a = backdropAt(1, 0, 0, 100, 80);
  SheetBackdropPainter b = a;
  EXPECT_TRUE(a == b);
  b.zoom = 1.5;
  EXPECT_FALSE(a == b);
  b = a;
  b.sheetHeight = 81;
  EXPECT_FALSE(a == b);
  b = a;
  // The first six values equal those of a, so the extra seventh is the sole difference.
  b.viewTransform = std::vector<float>{1, 0, 0, 1, 0, 0, 0};
  EXPECT_FALSE(a == b) << "a different count";
  b = a;
  b.viewTransform.reset();
  EXPECT_FALSE(a == b) << "one absent";
  SheetBackdropPainter none1, none2;
  EXPECT_TRUE(none1 == none2) << "both absent";
  b = a;
  b.zoom = std::numeric_limits<double>::quiet_NaN();
  const SheetBackdropPainter c = b;
  EXPECT_FALSE(b == c) << "a NaN always repaints";
}

// At 66 pixels the dots sit at 11, 33 and 55 on both axes. (22, 22) lies midway between dots and
// shows the bare desk.
TEST(SheetBackdrop, WithoutViewOnlyDeskAndDots) {
  AppPalette::setCurrent(AppPalette{});
  const QImage image = render(SheetBackdropPainter{}, 66, 66);
  const QColor desk = AppPalette::current().sunken;
  EXPECT_EQ(image.pixelColor(22, 22), desk);
  EXPECT_EQ(image.pixelColor(60, 2), desk);
  EXPECT_NE(image.pixelColor(33, 33), desk) << "a dot";
  EXPECT_LT(image.pixelColor(33, 33).lightness(), desk.lightness());
}

TEST(SheetBackdrop, SheetAndShadowsKeepTheirScreenSizeAtEveryZoom) {
  AppPalette::setCurrent(AppPalette{});
  // The same 200 × 100 pixels on screen at zoom 1 and at zoom 4 (a sheet four times smaller).
  const QImage at1 = render(backdropAt(1, 50, 40, 200, 100), 300, 220);
  // 50 by 25 at zoom 4 covers the same 200 by 100 pixels, from (50, 40) to (250, 140). Shadows
  // measured in sheet units would come out four times larger here.
  const QImage at4 = render(backdropAt(4, 50, 40, 50, 25), 300, 220);
  const QColor desk = AppPalette::current().sunken;
  for (const QImage* image : {&at1, &at4}) {
    EXPECT_EQ(image->pixelColor(150, 90), QColor(Qt::white));
    EXPECT_EQ(image->pixelColor(60, 45), QColor(Qt::white));
    EXPECT_LT(image->pixelColor(150, 145).lightness(), desk.lightness()) << "shadow under the bottom edge";
    EXPECT_EQ(image->pixelColor(150, 210), desk) << "beyond the far shadow";
  }
  // Walks down from the sheet's bottom edge through the shadow. A difference of one lightness step
  // is allowed for rounding.
  for (int y = 140; y < 200; y += 3)
    EXPECT_NEAR(at1.pixelColor(150, y).lightness(), at4.pixelColor(150, y).lightness(), 1) << "row " << y;
  // The shadows fall downwards: above the sheet the desk is untouched beyond a few pixels.
  EXPECT_GE(at1.pixelColor(150, 30).lightness(), at1.pixelColor(150, 150).lightness());
}

// In this palette the ink is lighter than the desk, so a shadow drawn in ink would brighten it.
TEST(SheetBackdrop, DarkThemeShadowsAreBlack) {
  AppPalette dark;
  dark.background = QColor(0x0F, 0x0E, 0x0C);
  dark.sunken = QColor(0x0A, 0x09, 0x08);
  dark.ink = QColor(0xF2, 0xEE, 0xE6);
  AppPalette::setCurrent(dark);
  const QImage image = render(backdropAt(1, 50, 40, 200, 100), 300, 220);
  const QColor shadow = image.pixelColor(150, 145);
  EXPECT_LE(shadow.lightness(), dark.sunken.lightness()) << "black shadow, not light ink";
  // Puts the default palette back for the tests that follow. The checks above are non-fatal, so
  // this line is reached even when they fail.
  AppPalette::setCurrent(AppPalette{});
}

// Tile (2, 1) starts at sheet pixel (512, 256). At zoom 0.25 it must land at (128, 64) with a side
// of 64, both by calculation and in the painted image.
TEST(CanvasContent, TilesLandThroughTheView) {
  FakeCanvasEditor editor;
  editor.sheet = QSize(1024, 768);
  QImage tile(256, 256, QImage::Format_RGBA8888);
  tile.fill(QColor(200, 40, 20));
  editor.tiles.insert(QPoint(2, 1), tile);
  const CanvasContentPainter painter{&editor};
  EXPECT_TRUE(render(painter, 300, 200).pixel(150, 100) == 0) << "nothing without a view";

  struct Case {
    double zoom;
    QRectF onCanvas;
  } cases[] = {
      {1.0, {512, 256, 256, 256}},
      {0.25, {128, 64, 64, 64}},
      {0.99, {512 * double(0.99f), 256 * double(0.99f), 256 * double(0.99f), 256 * double(0.99f)}},
  };
  for (const Case& c : cases) {
    editor.view = viewAt(c.zoom);
    EXPECT_EQ(tileRectOnCanvas(editor, {2, 1}, 256), c.onCanvas) << c.zoom;
    const QImage image = render(painter, 800, 600);
    const QPointF inside = c.onCanvas.center();
    EXPECT_EQ(image.pixelColor(inside.toPoint()), QColor(200, 40, 20)) << c.zoom;
    // Three pixels outside the corner leaves room for a smoothed edge, yet still catches a tile
    // that is misplaced or too large.
    EXPECT_EQ(image.pixel((c.onCanvas.topLeft() - QPointF(3, 3)).toPoint()), 0u) << c.zoom;
  }
  // The finer filter starts as soon as a tile is shrunk at all. The mip level rises with each
  // halving: 0.2 lies between a quarter and an eighth and gives level 2.
  EXPECT_EQ(tileFilterFor(1.0), TileFilter::low);
  EXPECT_EQ(tileFilterFor(0.99), TileFilter::medium);
  EXPECT_EQ(mipLevelFor(1.0), 0);
  EXPECT_EQ(mipLevelFor(0.5), 1);
  EXPECT_EQ(mipLevelFor(0.2), 2);
}

// A tile drawn small comes from its reduced copy of the level the zoom asks for, made beforehand
// (off the UI thread): the painter itself reduces nothing.
TEST(CanvasContent, SmallTilesAreDrawnFromTheirReducedCopies) {
  QImage checker(256, 256, QImage::Format_RGBA8888);
  // Every two by two block holds two red and two blue pixels, so the first reduction is an even
  // purple and the further ones stay that colour.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) checker.setPixelColor(x, y, (x + y) % 2 ? QColor(255, 0, 0) : QColor(0, 0, 255));
  const QList<QImage> reduced = reducedTiles(checker);
  ASSERT_EQ(reduced.size(), kTileLevels);
  for (int level = 1; level <= kTileLevels; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(reduced[level - 1].size(), QSize(256 >> level, 256 >> level));
    EXPECT_EQ(reduced[level - 1].format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(reduced[level - 1].pixelColor(1, 1), QColor(128, 0, 128)) << "the average of each two by two";
  }
  // 3 halves to 1 and stops there, so the list can be shorter than kTileLevels.
  EXPECT_EQ(reducedTiles(QImage(3, 3, QImage::Format_RGBA8888)).size(), 1) << "no level under one pixel";

  FakeCanvasEditor editor;
  editor.sheet = QSize(256, 256);
  QImage red(256, 256, QImage::Format_RGBA8888);
  red.fill(QColor(200, 40, 20));
  editor.tiles.insert(QPoint(0, 0), red);
  // The copies are blue while the tile is red, so the colour on the canvas tells which of them was
  // drawn.
  QList<QImage> marked;
  for (int level = 1; level <= kTileLevels; ++level) {
    QImage copy(256 >> level, 256 >> level, QImage::Format_ARGB32_Premultiplied);
    copy.fill(QColor(20, 40, 200));
    marked.append(copy);
  }
  const CanvasContentPainter painter{&editor};
  // Copies count as current when their source equals the tile's cache key. Copying a QImage keeps
  // its key, so red and the tile stored in the editor share one; painting on red afterwards would
  // change it.
  const struct {
    double zoom;
    qint64 source;  // the image the copies were made of
    QColor shown;
  } cases[] = {
      {1.0, red.cacheKey(), QColor(200, 40, 20)},
      {0.25, red.cacheKey(), QColor(20, 40, 200)},
      {0.1, red.cacheKey(), QColor(20, 40, 200)},
      {0.25, red.cacheKey() + 1, QColor(200, 40, 20)},  // a predecessor's copies: the tile itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    editor.reductions.insert(QPoint(0, 0), TileReductions{c.source, marked});
    editor.view = viewAt(c.zoom);
    const QRectF onCanvas = tileRectOnCanvas(editor, {0, 0}, 256);
    EXPECT_EQ(render(painter, 400, 400).pixelColor(onCanvas.center().toPoint()), c.shown);
  }
}

// Drawn small, the sheet comes from one overview image of its tiles' reduced copies, kept up to
// date tile by tile; a tile whose own copies are not made yet is drawn by itself over it.
TEST(CanvasContent, TheSheetDrawnSmallComesFromOneOverviewKeptUpToDate) {
  FakeCanvasEditor editor;
  editor.sheet = QSize(1024, 512);  // 4 x 2 tiles
  // Without copies, an older entry for the same key stays in the editor. Its source no longer
  // matches the new tile, which is how the test makes outdated copies.
  auto put = [&](QPoint key, QColor colour, bool withCopies = true) {
    QImage tile(256, 256, QImage::Format_ARGB32_Premultiplied);
    tile.fill(colour);
    editor.tiles.insert(key, tile);
    if (withCopies) editor.reductions.insert(key, TileReductions{tile.cacheKey(), reducedTiles(tile)});
  };
  put({0, 0}, Qt::red);
  put({3, 1}, Qt::blue);
  // Lives across all the renders below, so the later checks see an overview that is updated and
  // not built anew.
  SheetOverview overview;
  const CanvasContentPainter painter{&editor, &overview};
  editor.view = viewAt(0.05);
  // At a lower level the overview would not be in use and the rest of the test would prove
  // nothing.
  ASSERT_GE(mipLevelFor(0.05), SheetOverview::kOverviewLevel);
  // Each call paints the whole sheet again, which also brings the overview up to date. The counts
  // from tilesShown are therefore read after it.
  auto shownAt = [&](QPoint key) {
    return render(painter, 300, 200).pixelColor(tileRectOnCanvas(editor, key, 256).center().toPoint());
  };
  EXPECT_EQ(shownAt({0, 0}), QColor(Qt::red));
  EXPECT_EQ(shownAt({3, 1}), QColor(Qt::blue));
  EXPECT_EQ(shownAt({1, 0}).alpha(), 0);
  EXPECT_EQ(overview.tilesShown(mipLevelFor(0.05)), 2);

  put({0, 0}, Qt::green);
  editor.tiles.remove(QPoint(3, 1));
  editor.reductions.remove(QPoint(3, 1));
  EXPECT_EQ(shownAt({0, 0}), QColor(Qt::green)) << "a tile that changed";
  EXPECT_EQ(shownAt({3, 1}).alpha(), 0) << "a tile that went";
  EXPECT_EQ(overview.tilesShown(mipLevelFor(0.05)), 1);

  put({2, 0}, Qt::yellow, false);
  EXPECT_EQ(shownAt({2, 0}), QColor(Qt::yellow)) << "no copies yet: drawn by itself";
  put({0, 0}, Qt::magenta, false);
  EXPECT_EQ(shownAt({0, 0}), QColor(Qt::magenta)) << "its predecessor's copies are not shown";
  // Neither remaining tile has matching copies: (2, 0) never had any and those of (0, 0) were made
  // from the green tile. Both are drawn directly, so the overview holds none.
  EXPECT_EQ(overview.tilesShown(mipLevelFor(0.05)), 0);
}

// Dashes are 5 long with gaps of 5, and the last is cut at the end: 23 ends with 20 to 23, while
// 10 has no second dash. Box handles alternate corners and edge middles, starting at the first
// corner. The ring's inner radius is at least 2, with the outer one 1 more.
TEST(CanvasFeedback, Geometry) {
  EXPECT_EQ(dashPieces(23), (std::vector<std::pair<double, double>>{{0, 5}, {10, 15}, {20, 23}}));
  EXPECT_EQ(dashPieces(10), (std::vector<std::pair<double, double>>{{0, 5}}));
  EXPECT_TRUE(dashPieces(0).empty());
  const std::vector<QPointF> handles = transformBoxHandles({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(handles, (std::vector<QPointF>{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}}));
  EXPECT_EQ(brushRingRadii(0), std::make_pair(3.0, 2.0));
  EXPECT_EQ(brushRingRadii(12.5), std::make_pair(13.5, 12.5));
}

// Three tools never show the ring here, even with no panel open. For a drawing tool it depends on
// the panel: brushes and color hide it, layers does not.
TEST(CanvasFeedback, BrushRingByToolAndMenu) {
  struct Case {
    const char* tool;
    Panel panel;
    bool shown;
  } cases[] = {
      {"pinceau", Panel::none, true},  {"gomme", Panel::layers, true},    {"pot", Panel::none, true},
      {"curseur", Panel::none, false}, {"bulle", Panel::none, false},     {"texte", Panel::none, false},
      {"stylo", Panel::brushes, false}, {"stylo", Panel::color, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(brushCursorShown(QString::fromLatin1(c.tool), c.panel), c.shown) << c.tool << " " << int(c.panel);
}

// One editor goes through a series of states, so the order matters: each step relies on what the
// one before set or cleared.
TEST(CanvasFeedback, PaintsRingAndOutlineOnlyWithTheirData) {
  FakeCanvasEditor editor;
  const CanvasFeedbackPainter painter{&editor};
  // Counts the pixels with any alpha, so 0 means that nothing was painted.
  auto inked = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    return n;
  };
  editor.hover = QPointF(50, 50);
  EXPECT_EQ(inked(render(painter, 100, 100)), 0) << "no view, nothing";
  editor.view = viewAt(1);
  const QImage ring = render(painter, 100, 100);
  EXPECT_GT(inked(ring), 0);
  EXPECT_EQ(qAlpha(ring.pixel(50, 50)), 0) << "a ring, not a disc";
  // The bounds must reach 12 pixels to every side of the pointer, as repaints limited to them
  // would otherwise cut the ring off.
  EXPECT_TRUE(painter.bounds().contains(QRectF(38, 38, 24, 24)));
  editor.hover.reset();
  EXPECT_EQ(inked(render(painter, 100, 100)), 0) << "leaving the canvas clears the ring";
  EXPECT_TRUE(painter.bounds().isEmpty());

  SelectionPath onePoint;
  // The coordinates are a flat list, so these two numbers are a single point.
  onePoint.points = {20, 20};
  editor.outline = onePoint;
  SelectionOutline box;
  box.points = {10, 10, 90, 10, 90, 90, 10, 90};
  box.value2 = 50;
  box.value3 = -10;
  editor.companion = box;
  // The hover was cleared above, so any pixel here could come only from the outline or the box.
  EXPECT_EQ(inked(render(painter, 100, 100)), 0) << "one point hides the outline and the box";
  SelectionPath square;
  square.points = {20, 20, 80, 20, 80, 80, 20, 80};
  editor.outline = square;
  const QImage drawn = render(painter, 100, 100);
  EXPECT_GT(qAlpha(drawn.pixel(80, 50)), 0) << "outline";
  // The box's right edge runs from (90, 10) to (90, 90), which puts its middle handle at (90, 50),
  // clear of the outline at x 80.
  EXPECT_GT(qAlpha(drawn.pixel(90, 50)), 0) << "handle at the middle of the right edge";
  // The centre stays empty: the outline and the box are drawn as lines and not filled.
  EXPECT_EQ(qAlpha(drawn.pixel(50, 50)), 0);
}

}  // namespace
}  // namespace quvrel::test
