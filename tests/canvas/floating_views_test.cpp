// The floating views of the drawing over a fake editor: the minimap's scale, taps and outline,
// the page of panels drawn small with its live panel, the board preview's zoom, buttons and
// drags, the reference window's picture and buttons, and the small copy of the sheet that both
// live views draw from.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <QDeadlineTimer>

#include "canvas/board_preview_window.h"
#include "canvas/cast_picker_dialog.h"
#include "canvas/minimap_painter.h"
#include "canvas/minimap_window.h"
#include "canvas/page_panels_painter.h"
#include "canvas/reference_window.h"
#include "canvas/sheet_miniature.h"
#include "fake_floating_editor.h"
#include "base/async.h"
#include "kit/appearance.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/icon_button.h"
#include "kit/clamped_text.h"
#include "kit/drag_grip.h"
#include "kit/text_block.h"
#include "kit/window_move_handle.h"

namespace quvrel::test {
namespace {

QImage filled(int w, int h, QColor colour) {
  // A new QImage holds uninitialised pixels, so the fill has to cover all of it, alpha included.
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

template <typename Painter>
QImage render(const Painter& painter, int w, int h) {
  // Starting transparent lets a test tell unpainted places by their alpha of 0.
  QImage image = filled(w, h, Qt::transparent);
  QPainter p(&image);
  painter.paint(p, QSizeF(w, h));
  // The painting ends before the image is handed out, since a paint device must not go away under
  // an active painter.
  p.end();
  return image;
}

// Runs the event loop in slices of about 10 ms until the condition holds. A condition that already
// holds returns at once without handling events; after 10 s the answer is false, which callers
// turn into a failure.
bool processEventsUntil(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(10000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Each channel is compared by itself, alpha included, and the bound counts as near: with the
// default tolerance 100 and 106 match, 100 and 107 do not.
bool near(QColor a, QColor b, int tolerance = 6) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Takes the four edges, not a width and height: box(60, 10, 90, 40) is 30 wide and 30 high.
QPolygonF box(double l, double t, double r, double b) { return QPolygonF({{l, t}, {r, t}, {r, b}, {l, b}}); }

// ---- minimap

TEST(MinimapGeometry, TheLongerSideIs150AndATapFindsItsSheetPoint) {
  struct Case {
    const char* name;
    QSize sheet;
    double scale;
    QSizeF map;
    QPointF tap;
    std::optional<QPointF> sheetPoint;
  };
  // For 3000 × 2000 the scale is 150 / 3000 = 0.05, the map 150 × 100, and a tap at (75, 50)
  // divided by 0.05 is (1500, 1000). One side of zero is enough for scale 0, and scale 0 gives no
  // point instead of a division by zero.
  const Case cases[] = {
      {"landscape", {3000, 2000}, 0.05, {150, 100}, {75, 50}, QPointF(1500, 1000)},
      {"portrait", {2000, 3000}, 0.05, {100, 150}, {100, 150}, QPointF(2000, 3000)},
      {"small sheet drawn larger", {100, 50}, 1.5, {150, 75}, {15, 15}, QPointF(10, 10)},
      {"no size yet", {0, 0}, 0, {0, 0}, {10, 10}, std::nullopt},
      {"no height", {3000, 0}, 0, {0, 0}, {10, 10}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(minimapScale(c.sheet), c.scale);
    EXPECT_EQ(minimapSize(c.sheet), c.map);
    const std::optional<QPointF> point = minimapSheetPoint(c.tap, minimapScale(c.sheet));
    // Must stop the test on a mismatch, because the lines below read the expected point whenever
    // there is a result.
    ASSERT_EQ(point.has_value(), c.sheetPoint.has_value());
    if (point) {
      EXPECT_NEAR(point->x(), c.sheetPoint->x(), 1e-9);
      EXPECT_NEAR(point->y(), c.sheetPoint->y(), 1e-9);
    }
  }
}

TEST(MinimapGeometry, TheOutlineNeedsFourCornersAndUsesOnlyCompletePairs) {
  EXPECT_TRUE(viewOutlinePath({0, 0, 10, 0, 10, 10}, 1).isEmpty()) << "three corners";
  // Corners come as x, y pairs in sheet pixels, and the scale applies to both: 100 × 50 at 0.5 is
  // 50 × 25.
  const QPainterPath four = viewOutlinePath({0, 0, 100, 0, 100, 50, 0, 50}, 0.5);
  EXPECT_EQ(four.boundingRect(), QRectF(0, 0, 50, 25));
  const QPainterPath nine = viewOutlinePath({0, 0, 100, 0, 100, 50, 0, 50, 999}, 0.5);
  EXPECT_EQ(nine, four) << "the ninth number has no partner";
  // A rotated view: a diamond, not an axis-aligned box.
  const QPainterPath diamond = viewOutlinePath({50, 0, 100, 50, 50, 100, 0, 50}, 1);
  // (5, 5) lies within the bounding box but outside the slanted edge from (50, 0) to (0, 50), so a
  // path built from the bounds would fail here.
  EXPECT_FALSE(diamond.contains(QPointF(5, 5)));
  EXPECT_TRUE(diamond.contains(QPointF(50, 50)));
}

TEST(MinimapPainterTest, PaintsWhiteWithTheOutlineAndNothingWithoutASheet) {
  FakeFloatingEditor editor;
  editor.sheet = QSize(300, 300);
  // 0.5 is the scale that makes the 300 px sheet fill the 150 px image.
  MinimapPainter painter{&editor, nullptr, 0, 0.5, QSizeF(800, 600), {}};
  QImage image = render(painter, 150, 150);
  EXPECT_EQ(image.pixelColor(75, 75), QColor(Qt::white)) << "no tile rendered yet";
  // In sheet pixels: at 0.5 the square runs from 10 to 100 on the map, so (55, 10) is the middle
  // of its top edge and (55, 55) its centre.
  painter.outline = {20, 20, 200, 20, 200, 200, 20, 200};
  image = render(painter, 150, 150);
  // The wide tolerance leaves room for an edge pixel blended with the white beneath.
  EXPECT_TRUE(near(image.pixelColor(55, 10), AppPalette::current().accentStrong, 60)) << "the outline's top edge";
  EXPECT_EQ(image.pixelColor(55, 55), QColor(Qt::white)) << "inside the outline";
  // Eight numbers cut to six leave three corners.
  painter.outline.resize(6);
  EXPECT_EQ(render(painter, 150, 150).pixelColor(55, 10), QColor(Qt::white)) << "three corners draw no outline";

  painter.scale = 0;
  EXPECT_EQ(render(painter, 150, 150).pixelColor(75, 75).alpha(), 0) << "a sheet of 0 × 0 paints nothing";
}

class MinimapWindowTest : public ::testing::Test {
 protected:
  // The window is not made here, so a test can set the sheet first and then call open().
  void SetUp() override {
    editor.viewport = QSizeF(900, 700);
    host.resize(1200, 800);
  }
  void open() {
    window = new MinimapWindow(editor, nullptr, &host);
    window->resize(window->sizeHint());
    window->move(20, 20);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // Declared before the host and so destroyed after it: the host deletes its child window while
  // the editor that window refers to still exists.
  FakeFloatingEditor editor;
  QWidget host;
  // Owned by `host`, its parent; a test must not delete it.
  MinimapWindow* window = nullptr;
};

TEST_F(MinimapWindowTest, ATapOrADragShowsThatSheetPoint) {
  editor.sheet = QSize(3000, 2000);
  open();
  EXPECT_EQ(window->map()->size(), QSize(150, 100));
  // The map plus its frame: 160 × 127 in all.
  EXPECT_EQ(window->sizeHint(), QSize(150 + 10, 22 + 100 + 5));
  // The press alone already counts as a tap; no release is needed for the first entry.
  QTest::mousePress(window->map(), Qt::LeftButton, {}, QPoint(75, 50));
  ASSERT_EQ(editor.viewports.size(), 1u);
  EXPECT_EQ(editor.viewports[0].first, QPointF(1500, 1000));
  EXPECT_EQ(editor.viewports[0].second, QSizeF(900, 700)) << "for the canvas view's size";
  QTest::mouseMove(window->map(), QPoint(30, 20));
  QTest::mouseRelease(window->map(), Qt::LeftButton, {}, QPoint(30, 20));
  // Press and move make one entry each, and the release at the same spot adds none. The second
  // point is (30, 20) / 0.05 = (600, 400).
  ASSERT_EQ(editor.viewports.size(), 2u);
  EXPECT_EQ(editor.viewports[1].first, QPointF(600, 400));
  QTest::mouseMove(window->map(), QPoint(10, 10));
  EXPECT_EQ(editor.viewports.size(), 2u) << "no drag once released";
}

TEST_F(MinimapWindowTest, AnEmptySheetShowsAnEmptyMapAndIgnoresTaps) {
  // No sheet size is set, so the map falls back to 150 × 100 and has no scale to turn a tap into a
  // sheet point.
  open();
  EXPECT_EQ(window->map()->size(), QSize(150, 100));
  QTest::mouseClick(window->map(), Qt::LeftButton, {}, QPoint(75, 50));
  EXPECT_TRUE(editor.viewports.empty());
  // Once the engine tells the sheet's size the map takes its shape.
  editor.sheet = QSize(1000, 2000);
  // Writing the field tells nobody; the window reads the new size in this callback. 150 / 2000 =
  // 0.075, so the width of 1000 becomes 75.
  editor.changed();
  EXPECT_EQ(window->mapSize(), QSize(75, 150));
}

TEST_F(MinimapWindowTest, TheCloseButtonHidesTheMapAndNamesItsKey) {
  editor.sheet = QSize(3000, 2000);
  open();
  IconButton* close = window->closeButton();
  EXPECT_TRUE(close->isVisible());
  EXPECT_EQ(close->options().tipShortcut, QStringLiteral("N"));
  EXPECT_FALSE(close->options().selected);
  EXPECT_EQ(close->targetFill().alpha(), 0) << "no fill at rest";
  EXPECT_EQ(close->size(), QSize(20, 20));
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(editor.calls, QStringList{QStringLiteral("toggleMinimap")});
  // Shown without window places, its handle takes presses and moves nothing.
  QTest::mousePress(window->moveHandle(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(window->moveHandle(), QPoint(40, 30));
  QTest::mouseRelease(window->moveHandle(), Qt::LeftButton, {}, QPoint(40, 30));
  QTest::mouseDClick(window->moveHandle(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(window->pos(), QPoint(20, 20));
}

// ---- the sheet's small copy

TEST(SheetMiniatureTest, OnlyTilesThatChangedAreReducedAgain) {
  QHash<QPoint, QImage> tiles;
  // Four tiles of 64 px, keyed by column and row, cover the sheet of 128 × 128 exactly.
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) tiles.insert(QPoint(c, r), filled(64, 64, Qt::red));
  SheetMiniature mini;
  const QSize sheet(128, 128);
  // update() returns a reference, so each result is checked before the next call can change the
  // image behind it.
  const QImage& first = mini.update(tiles, 64, sheet, 2);
  // Level 2 halves each side twice: the sheet goes from 128 to 32 and a tile from 64 to 16.
  ASSERT_EQ(first.size(), QSize(32, 32));
  EXPECT_EQ(mini.reducedLastTime(), 4);
  EXPECT_EQ(mini.sheetRect(), QRectF(0, 0, 128, 128));
  mini.update(tiles, 64, sheet, 2);
  EXPECT_EQ(mini.reducedLastTime(), 0) << "nothing changed";
  tiles[QPoint(1, 0)] = filled(64, 64, Qt::blue);
  const QImage& second = mini.update(tiles, 64, sheet, 2);
  EXPECT_EQ(mini.reducedLastTime(), 1);
  // Tile (1, 0) takes x 16 to 31 and y 0 to 15 of the copy, so (24, 8) is near its middle; (8, 8)
  // lies in its unchanged neighbour.
  EXPECT_EQ(second.pixelColor(24, 8), QColor(Qt::blue));
  EXPECT_EQ(second.pixelColor(8, 8), QColor(Qt::red));
  tiles.remove(QPoint(0, 1));
  const QImage& third = mini.update(tiles, 64, sheet, 2);
  // (8, 24) lies in the place of tile (0, 1); old pixels kept from the last update would show up
  // as red here.
  EXPECT_EQ(third.pixelColor(8, 24).alpha(), 0) << "a tile that went leaves its place clear";
  EXPECT_TRUE(mini.update(tiles, 64, QSize(0, 0), 2).isNull()) << "no sheet, no copy";
}

TEST(SheetMiniatureTest, AReducedPixelIsTheMeanOfItsBlock) {
  QImage tile = filled(4, 4, Qt::transparent);
  // Fills just the top left 2 × 2 block, with two pixels of (200, 100, 40) and two black ones.
  // Their mean is (100, 50, 20), and the other three blocks stay transparent.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) tile.setPixelColor(x, y, (x + y) % 2 ? QColor(0, 0, 0) : QColor(200, 100, 40));
  const QImage half = reducedTile(tile, 1);
  ASSERT_EQ(half.size(), QSize(2, 2));
  EXPECT_TRUE(near(half.pixelColor(0, 0), QColor(100, 50, 20), 1));
  EXPECT_EQ(half.pixelColor(1, 1).alpha(), 0);
}

TEST(SheetMiniatureTest, TheLevelFollowsTheScaleWithinItsBounds) {
  EXPECT_EQ(SheetMiniature::levelFor(1, 64, {2000, 2000}), 0);
  // Four halvings give 1/16 = 0.0625, still at least 0.05; a fifth would give 0.03125 and leave
  // too few pixels for the map.
  EXPECT_EQ(SheetMiniature::levelFor(0.05, 64, {3000, 2000}), 4);
  // 64 is 2 to the power 6, so a seventh halving would leave less than one pixel per tile.
  EXPECT_EQ(SheetMiniature::levelFor(0.0001, 64, {3000, 2000}), 6) << "a tile keeps a pixel";
  // The scale alone would ask for level 0. Two halvings of 10000 still leave 2500, three leave
  // 1250, the first within the limit.
  EXPECT_EQ(SheetMiniature::levelFor(1, 256, {10000, 4000}), 3) << "the copy stays within 2048 px";
  EXPECT_EQ(SheetMiniature::levelFor(0, 64, {0, 0}), 0);
}

// ---- page of panels

struct PageFixture {
  // The painter refers to this editor by pointer once a test sets `livePanel`, so the fixture has
  // to outlive the rendering.
  FakeFloatingEditor live;
  PagePanelsPainter painter;
  PageFixture() {
    live.sheet = QSize(64, 64);
    live.tiles.insert(QPoint(0, 0), filled(64, 64, Qt::blue));
    // The page is as wide as the 100 px images the tests render, so page units and pixels are the
    // same.
    painter.pageWidth = 100;
    painter.borderWidth = 2;
    // The open panel, a two-point line, and a panel without bounds showing its picture.
    painter.panels = {box(10, 10, 40, 40), QPolygonF({{50, 50}, {90, 90}}), box(60, 10, 90, 40)};
    // Panels, bounds and pictures are matched by index, so the lists need an entry, if only an
    // empty one, for each panel.
    painter.bounds = {{10, 10, 30, 30}, {}, {}};
    painter.pictures = {QImage(), QImage(), filled(2, 2, Qt::red)};
  }
};

TEST(PagePanelsPainterTest, PaperThenTheLivePanelOrThePictureThenTheBorders) {
  PageFixture f;
  f.painter.livePanel = &f.live;
  f.painter.livePanelIndex = 0;
  QImage image = render(f.painter, 100, 100);
  // (25, 25) is the centre of the first panel and (75, 25) that of the third, both well away from
  // the 2 px borders.
  EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::blue)) << "the live sheet in the open panel";
  EXPECT_EQ(image.pixelColor(75, 25), QColor(Qt::red)) << "the picture, in the outline's bounding box";
  // Halfway along the two-point line: alpha 0 shows that neither paper nor border was drawn for
  // it.
  EXPECT_EQ(image.pixelColor(70, 70).alpha(), 0) << "a two-point panel is skipped";
  EXPECT_EQ(image.pixelColor(10, 25), kPanelBorder);

  f.painter.livePanel = nullptr;
  image = render(f.painter, 100, 100);
  EXPECT_EQ(image.pixelColor(25, 25), kPanelPaper) << "without a live panel, paper";

  f.painter.livePanel = &f.live;
  // The tile is still in the editor, so the white comes from the sheet's size and not from a lack
  // of tiles.
  f.live.sheet = QSize(0, 0);
  image = render(f.painter, 100, 100);
  EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::white)) << "a sheet without width shows plain white";

  // The live panel is taken away again so that the highlight lies on plain paper, whose colour is
  // known.
  f.painter.livePanel = nullptr;
  f.painter.highlightIndex = 0;
  f.painter.highlightColour = QColor(255, 0, 0, 40);
  image = render(f.painter, 100, 100);
  QColor expected = kPanelPaper;
  // The blend worked out by hand: 0.78 of the paper plus 0.22 of the highlight. Pure red adds its
  // share to this channel alone; green and blue are just dimmed. An alpha of 40 would give about
  // 0.16 instead.
  expected.setRedF(kPanelPaper.redF() * 0.78f + 0.22f);
  expected.setGreenF(kPanelPaper.greenF() * 0.78f);
  expected.setBlueF(kPanelPaper.blueF() * 0.78f);
  EXPECT_TRUE(near(image.pixelColor(25, 25), expected, 2)) << "the highlight at 0.22, whatever its own alpha";
}

TEST(PagePanelsPainterTest, ScaleAndBorderWidth) {
  EXPECT_DOUBLE_EQ(pagePanelsScale(2000, 100), 0.05);
  EXPECT_EQ(pagePanelsScale(0, 100), 0) << "a page without width draws nothing";
  // 8 · 0.05 would be 0.4, so the lower limit of 0.6 applies; at scale 1 the full 8 stands.
  EXPECT_DOUBLE_EQ(panelBorderWidth(8, 0.05), 0.6) << "a tiny scale keeps the border visible";
  EXPECT_DOUBLE_EQ(panelBorderWidth(8, 1), 8);
  // Four bounds are x, y, width and height, each times the scale of 2. With three the outline's
  // box counts instead: 20 × 40 at (10, 20), doubled.
  EXPECT_EQ(panelPictureRect(box(10, 20, 30, 60), {1, 2, 3, 4}, 2), QRectF(2, 4, 6, 8));
  EXPECT_EQ(panelPictureRect(box(10, 20, 30, 60), {1, 2, 3}, 2), QRectF(20, 40, 40, 80)) << "short bounds";
}

TEST(PagePanelsPainterTest, RepaintsWhenAPictureObjectChanges) {
  PageFixture f;
  // A copied painter shares its image data with the original, so the two are equal until an image
  // is replaced.
  PagePanelsPainter other = f.painter;
  EXPECT_EQ(other, f.painter);
  other.pictures[2] = filled(2, 2, Qt::red);
  EXPECT_NE(other, f.painter) << "the same pixels in another image object";
  other = f.painter;
  // The live tiles are reached through a pointer, which stays the same when they change; the
  // revision is what makes the painters differ.
  other.liveRevision = 1;
  EXPECT_NE(other, f.painter);
}

// ---- board preview

TEST(BoardPreviewZoomTest, ButtonsStepWithinOneToEightAndOneDropsThePan) {
  BoardPreviewZoom zoom;
  const QPointF centre(120, 152);
  EXPECT_EQ(zoom.percentText(), QStringLiteral("100 %"));
  EXPECT_FALSE(zoom.canZoomOut());
  EXPECT_FALSE(zoom.canFit());
  EXPECT_TRUE(zoom.canZoomIn());
  // Each step multiplies the unrounded scale: 1.5, 2.25, 3.375, 5.0625, 7.59375, and then 11.39 is
  // held at 8. Only the text is rounded.
  const char* steps[] = {"150 %", "225 %", "338 %", "506 %", "759 %", "800 %"};
  for (const char* step : steps) {
    zoom.zoomBy(1.5, centre);
    EXPECT_EQ(zoom.percentText(), QString::fromUtf8(step));
  }
  // At the upper limit the button has to go off, while the one for zooming out stays on.
  EXPECT_FALSE(zoom.canZoomIn());
  EXPECT_TRUE(zoom.canZoomOut());

  BoardPreviewZoom back;
  back.zoomBy(1.5, centre);
  back.panBy(QPointF(30, -20), QRectF(12, 44, 216, 216), QSizeF(240, 304));
  EXPECT_NE(back.matrix.dx(), QTransform().dx());
  // 1.5 · 2/3 comes back to 1. isIdentity() asks for more than the scale: no translation from the
  // pan or from zooming about a centre may remain.
  back.zoomBy(2.0 / 3.0, centre);
  EXPECT_TRUE(back.matrix.isIdentity()) << "exactly 100 %, the pan gone";

  // Zooming keeps the centre where it was.
  BoardPreviewZoom about;
  about.zoomBy(2, centre);
  // At scale 2 the matrix has to shift by minus the centre: 2 · 120 − 120 = 120.
  EXPECT_EQ(about.matrix.map(centre), centre);

  BoardPreviewZoom tap;
  tap.doubleTap(centre);
  EXPECT_EQ(tap.percentText(), QStringLiteral("250 %"));
  // A second double tap goes back to the fit instead of zooming further.
  tap.doubleTap(centre);
  EXPECT_TRUE(tap.matrix.isIdentity());
}

TEST(BoardPreviewZoomTest, ThePageFitsInsideItsPadding) {
  // 12 px of padding on both sides leave 240 − 24 = 216 for the square page, centred in the height
  // at (304 − 216) / 2 = 44.
  EXPECT_EQ(boardContentRect({240, 304}, 100, 100), QRectF(12, 44, 216, 216));
  EXPECT_TRUE(boardContentRect({240, 304}, 0, 100).isEmpty());
  // 20 − 24 is negative, which must give an empty rectangle and not one turned inside out.
  EXPECT_TRUE(boardContentRect({20, 20}, 100, 100).isEmpty()) << "no room inside the padding";
}

class BoardPreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.sheet = QSize(64, 64);
    editor.tiles.insert(QPoint(0, 0), filled(64, 64, Qt::blue));
    BoardSheet page;
    page.title = QStringLiteral("Page 3");
    page.pageWidth = page.pageHeight = 100;
    page.borderWidth = 0.5;
    page.panels = {box(0, 0, 50, 100), box(50, 0, 100, 100)};
    page.bounds = {{0, 0, 50, 100}, {50, 0, 50, 100}};
    // The first panel needs no picture, since `livePanelIndex` has it drawn from the editor's
    // tiles.
    page.pictures = {QImage(), filled(4, 4, Qt::red)};
    page.livePanelIndex = 0;
    // The page is in place before the window is made, so the window can show it without a call to
    // changed().
    editor.board = page;
    host.resize(1200, 800);
    window = new BoardPreviewWindow(editor, &host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  QColor at(QPointF pageUnits) {
    // Maps page units to the grabbed view: the page starts at (12, 44) and 216 px for 100 units
    // make 2.16 px each, so {25, 20} is (66, 87.2). A grab is in device pixels, hence the factor
    // `dpr`.
    const QImage shot = window->view()->grab().toImage();
    const double dpr = shot.devicePixelRatio();
    const QPointF p = QPointF(12, 44) + pageUnits * 2.16;
    return shot.pixelColor((p * dpr).toPoint());
  }
  FakeFloatingEditor editor;
  QWidget host;
  BoardPreviewWindow* window = nullptr;
};

TEST_F(BoardPreviewWindowTest, ShowsTheOpenPanelLiveAndTheOthersAsPictures) {
  EXPECT_EQ(window->geometry(), QRect(80, 84, 240, 340));
  // The header takes the top 36 px, which leaves 340 − 36 = 304 for the view.
  EXPECT_EQ(window->view()->geometry(), QRect(0, 36, 240, 304));
  EXPECT_EQ(window->title()->text(), QStringLiteral("Page 3"));
  EXPECT_EQ(at({25, 20}), QColor(Qt::blue));
  EXPECT_EQ(at({75, 50}), QColor(Qt::red));
  editor.tiles[QPoint(0, 0)] = filled(64, 64, Qt::green);
  // Raises the revision and runs the onRepaint() callbacks; changed() would not reach them.
  editor.repaint();
  EXPECT_EQ(at({25, 20}), QColor(Qt::green)) << "the live panel follows the canvas";
}

TEST_F(BoardPreviewWindowTest, TheHeaderZoomsAndItsButtonsFollowTheScale) {
  EXPECT_EQ(window->percentage()->text(), QStringLiteral("100 %"));
  EXPECT_FALSE(window->zoomOutButton()->isActionEnabled());
  EXPECT_FALSE(window->fitButton()->isActionEnabled());
  QTest::mouseClick(window->zoomInButton(), Qt::LeftButton);
  EXPECT_EQ(window->percentage()->text(), QStringLiteral("150 %"));
  EXPECT_TRUE(window->zoomOutButton()->isActionEnabled());
  EXPECT_TRUE(window->fitButton()->isActionEnabled());
  // One step down undoes one step up, so the text returns to 100 %.
  QTest::mouseClick(window->zoomOutButton(), Qt::LeftButton);
  EXPECT_EQ(window->percentage()->text(), QStringLiteral("100 %"));
  QTest::mouseDClick(window->view(), Qt::LeftButton, {}, QPoint(120, 150));
  EXPECT_EQ(window->percentage()->text(), QStringLiteral("250 %"));
  QTest::mouseClick(window->fitButton(), Qt::LeftButton);
  EXPECT_EQ(window->percentage()->text(), QStringLiteral("100 %"));
  EXPECT_EQ(window->closeButton()->options().tipShortcut, QStringLiteral("K"));
  QTest::mouseClick(window->closeButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls, QStringList{QStringLiteral("toggleBoardPreview")});
}

TEST_F(BoardPreviewWindowTest, DragsMoveAndResizeAndSaveTheirPlaceOnce) {
  DragGrip* header = window->header();
  QTest::mousePress(header, Qt::LeftButton, {}, QPoint(60, 18));
  QTest::mouseMove(header, QPoint(-140, 28));
  // Goes far past the left and top edges, so that both limits apply at once.
  QTest::mouseMove(header, QPoint(-400, -100));
  EXPECT_TRUE(editor.calls.isEmpty()) << "nothing saved while dragging";
  QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(-400, -100));
  EXPECT_EQ(editor.calls, QStringList{QStringLiteral("saveWindowLayout")});
  ASSERT_FALSE(editor.moves.empty());
  EXPECT_EQ(editor.moves.front().second, QSizeF(1200, 800)) << "within the workspace";
  // With a width of 240, 80 px still inside put the left edge at 80 − 240 = −160.
  EXPECT_EQ(window->geometry().topLeft(), QPoint(80 - 240, 0)) << "80 px stay in, never above the top";

  DragGrip* grip = window->resizeGrip();
  const QPoint corner(grip->width() / 2, grip->height() / 2);
  QTest::mousePress(grip, Qt::LeftButton, {}, corner);
  // 240 − 200 and 340 − 300 would both leave 40, so the smallest size of 180 × 200 applies.
  QTest::mouseMove(grip, corner + QPoint(-200, -300));
  QTest::mouseRelease(grip, Qt::LeftButton, {}, corner + QPoint(-200, -300));
  EXPECT_EQ(window->size(), QSize(180, 200));
  // Counted over the whole test: one save for the header's drag and one for the grip's.
  EXPECT_EQ(editor.calls.count(QStringLiteral("saveWindowLayout")), 2);
}

// ---- reference window

TEST(ReferencePicture, FitsInsideTheBodyAndMirrorsAboutItsMiddle) {
  // 300 / 1000 = 0.3 is the smaller of the two ratios, so the picture is 300 × 150 and 75 px stay
  // free above and below.
  EXPECT_EQ(fittedPictureRect({1000, 500}, QRectF(0, 0, 300, 300)), QRectF(0, 75, 300, 150));
  EXPECT_EQ(fittedPictureRect({500, 1000}, QRectF(0, 0, 300, 300)), QRectF(75, 0, 150, 300));
  EXPECT_TRUE(fittedPictureRect({0, 10}, QRectF(0, 0, 300, 300)).isEmpty());
  QImage picture = filled(2, 1, Qt::red);
  // Red on the left and blue on the right make a swap of sides visible. In the 100 × 100 image the
  // picture covers y 25 to 75, so (50, 10) lies above it.
  picture.setPixelColor(1, 0, Qt::blue);
  ReferencePicturePainter painter{picture, false};
  QImage plain = render(painter, 100, 100);
  // The tolerance of 40 allows for smoothing when two pixels are stretched over 100.
  EXPECT_TRUE(near(plain.pixelColor(10, 50), Qt::red, 40));
  painter.mirrored = true;
  QImage mirrored = render(painter, 100, 100);
  EXPECT_TRUE(near(mirrored.pixelColor(10, 50), Qt::blue, 40));
  EXPECT_TRUE(near(mirrored.pixelColor(90, 50), Qt::red, 40));
  EXPECT_EQ(mirrored.pixelColor(50, 10).alpha(), 0) << "still in the same place";
}

class ReferenceWindowTest : public ::testing::Test {
 protected:
  void open() {
    host.resize(1200, 800);
    window = new ReferenceWindow(editor, &host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // Comes before the host for the same reason as in the minimap's fixture: the window is deleted
  // with the host and refers to the editor until then.
  FakeFloatingEditor editor;
  QWidget host;
  ReferenceWindow* window = nullptr;
};

TEST_F(ReferenceWindowTest, CastButtonsOnlyWithACastSourceAndOpenButtonsOnlyWithoutAPicture) {
  open();
  EXPECT_EQ(window->geometry(), QRect(96, 140, 300, 340));
  EXPECT_FALSE(window->castButton()->isVisible());
  EXPECT_FALSE(window->castOpenButton()->isVisible());
  EXPECT_TRUE(window->openButton()->isVisible());
  EXPECT_TRUE(window->mirrorButton()->isVisible());
  editor.castSource = true;
  // The buttons are shown or hidden from the editor's callback, so setting the field alone would
  // change nothing on screen.
  editor.changed();
  EXPECT_TRUE(window->castButton()->isVisible());
  EXPECT_TRUE(window->castOpenButton()->isVisible());
  // QRect::bottom() is the last row inside the rectangle, so 1 more reaches the edge and 8 is the
  // gap between the buttons.
  EXPECT_EQ(window->castOpenButton()->y(), window->openButton()->geometry().bottom() + 1 + 8)
      << window->openButton()->geometry().y() << " " << window->openButton()->sizeHint().height();
  editor.picture = filled(10, 10, Qt::red);
  editor.changed();
  EXPECT_FALSE(window->openButton()->isVisible());
  EXPECT_FALSE(window->castOpenButton()->isVisible());
  EXPECT_TRUE(window->castButton()->isVisible());
}

TEST_F(ReferenceWindowTest, TheTitleBarsButtonsAndDrags) {
  open();
  QTest::mouseClick(window->mirrorButton(), Qt::LeftButton);
  EXPECT_TRUE(editor.mirrored);
  EXPECT_TRUE(window->mirrorButton()->options().selected) << "the icon takes the highlight while mirrored";
  QTest::mouseClick(window->changeButton(), Qt::LeftButton);
  QTest::mouseClick(window->closeButton(), Qt::LeftButton);
  // The order matters in this comparison: one line for each click, in the order clicked.
  EXPECT_EQ(editor.calls, QStringList({"toggleReferenceMirror", "pickReferenceImage", "toggleReference"}));

  DragGrip* bar = window->titleBar();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 17));
  QTest::mouseMove(bar, QPoint(3000, 17));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(3000, 17));
  // 1200 − 80 = 1120 is the furthest the left edge may go.
  EXPECT_EQ(window->x(), 1120) << "80 px of it stay inside on the right";
  EXPECT_EQ(editor.calls.last(), QStringLiteral("saveWindowLayout"));
  DragGrip* grip = window->resizeGrip();
  QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(grip, QPoint(2000, 2000));
  QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(2000, 2000));
  // The drag asks for far more than 900 in both directions, so the upper limit decides.
  EXPECT_EQ(window->size(), QSize(900, 900));
}

TEST(CastPickerTest, TilesIn108PxBoxesInListOrderAndATapChoosesOne) {
  QList<CastPick> entries;
  for (const char* name : {"Renard", "Lune", "Une forêt au nom bien trop long pour une tuile"})
    entries.append(CastPick{QString::fromUtf8(name), {}});
  std::optional<int> chosen;
  // The body has no parent widget, so the test owns it. The callback writes to `chosen`, which
  // must be declared before the body to outlive it.
  std::unique_ptr<QWidget> body(buildCastPickerBody(entries, [&](QWidget*, int index) { chosen = index; }));
  body->resize(476, 320);
  body->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(body.get()));
  const QList<CastPickerTile*> tiles = body->findChildren<CastPickerTile*>();
  ASSERT_EQ(tiles.size(), 3);
  EXPECT_EQ(body->height(), 320);
  for (CastPickerTile* tile : tiles) EXPECT_EQ(tile->width(), 108);
  // QRect::right() is the last column inside the tile, so 1 more is taken off to leave the gap of
  // 12.
  EXPECT_EQ(tiles[1]->x() - tiles[0]->geometry().right() - 1, 12);
  EXPECT_EQ(tiles[2]->name(), entries[2].name);
  QTest::mouseClick(tiles[1], Qt::LeftButton);
  EXPECT_EQ(chosen, std::optional<int>(1));
}


TEST(CastPickerTest, TheChosenEntrysPictureBecomesTheReferenceUnlessItHasNone) {
  // Set on a shared instance, so it stays on for tests that run later in the same process.
  KitSettings::instance().setReducedMotion(true);
  const auto bytesOf = [](std::optional<QByteArray> bytes) {
    // Captures the bytes by value. A coroutine lambda reads its captures through the lambda
    // object, so the entry holding this loader must live until its task has ended.
    return [bytes]() -> QCoro::Task<std::optional<QByteArray>> { co_return bytes; };
  };
  struct Case {
    const char* name;
    QList<CastPick> cast;
    QStringList expected;
  };
  const Case cases[] = {
      {"a picture", {CastPick{QStringLiteral("Renard"), bytesOf(QByteArray(12, 'x'))}},
       {QStringLiteral("setReferenceFromBytes 12")}},
      {"a loader that yields nothing", {CastPick{QStringLiteral("Lune"), bytesOf(std::nullopt)}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFloatingEditor editor;
    editor.castSource = true;
    editor.cast = c.cast;
    QWidget window;
    window.resize(900, 700);
    window.show();
    bool done = false;
    QPointer<QWidget> context(&window);
    // The coroutine uses the locals by reference and goes on after this call returns, so the test
    // has to wait for `done` before they leave scope.
    startDetachedCall([&]() -> QCoro::Task<> {
      auto picking = pickReferenceFromCast(context, editor);
      co_await std::move(picking);
      done = true;
    });
    // The picker may appear on a later turn of the event loop, so the test first waits for a tile
    // to exist and then for it to be visible, or the click could come too early.
    ASSERT_TRUE(processEventsUntil([&] { return !window.findChildren<CastPickerTile*>().isEmpty(); }));
    CastPickerTile* tile = window.findChildren<CastPickerTile*>().first();
    ASSERT_TRUE(processEventsUntil([&] { return tile->isVisible(); }));
    QTest::mouseClick(tile, Qt::LeftButton);
    // Set after the pick has run to its end, so an empty list of calls below means that nothing
    // was handed over and not that it is still to come.
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    EXPECT_EQ(editor.calls, c.expected);
  }
}

TEST(CastPickerTest, AnEmptyCastIsToldInAnInformationDialog) {
  KitSettings::instance().setReducedMotion(true);
  FakeFloatingEditor editor;
  editor.castSource = true;
  // The dialog is recognised by these words, so the keys have to be those the picker and its
  // button look up.
  editor.texts_ = UiText(QStringLiteral("en"), {},
                         {{QStringLiteral("cast_pick_empty"), QStringLiteral("No cast yet")}, {QStringLiteral("close"), QStringLiteral("Close")}});
  QWidget window;
  window.resize(900, 700);
  window.show();
  bool done = false;
  QPointer<QWidget> context(&window);
  startDetachedCall([&]() -> QCoro::Task<> {
    auto picking = pickReferenceFromCast(context, editor);
    co_await std::move(picking);
    done = true;
  });
  // Searches anew on each call, because the dialog's text does not exist until the event loop has
  // run; null means not yet.
  const auto message = [&]() -> TextView* {
    for (TextView* text : window.findChildren<TextView*>())
      if (text->text() == QStringLiteral("No cast yet")) return text;
    return nullptr;
  };
  ASSERT_TRUE(processEventsUntil([&] { return message() != nullptr; }));
  PressableArea* close = nullptr;
  for (PressableArea* b : window.findChildren<PressableArea*>())
    if (b->label() == QStringLiteral("Close")) close = b;
  // Stops here if no button carries the label, since the click below needs a widget.
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(10, 10));
  // The picking task ends once the message is closed, and an empty cast leaves no command behind.
  ASSERT_TRUE(processEventsUntil([&] { return done; }));
  EXPECT_TRUE(editor.calls.isEmpty());
}

}  // namespace
}  // namespace quvrel::test
