// The pages panel of the drawing workspace: its views and their places, the page grid's tiles,
// taps and drags, the bar's numbered tiles, and the panel pictures it asks for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QLocale>
#include <QScrollArea>
#include <QTest>
#include <QThread>

#include <cmath>
#include <limits>

#include "core/journal.h"
#include "core/ui_image.h"
#include "fake_workspace_editor.h"
#include "kit/drag_grip.h"
#include "kit/icon_button.h"
#include "kit/text_block.h"
#include "pages/page_grid.h"
#include "pages/page_previews.h"
#include "pages/pages_editor.h"
#include "pages/pages_panel.h"
#include "pages/pages_panel_geometry.h"
#include "base/async.h"
#include "bridge/engine_function_ids.h"
#include "core/document_controller.h"
#include "document_support.h"
#include "pages_fixture.h"
#include "await_task.h"
#include "test_env.h"
#include "test_images.h"
#include "workspace/workspace_shell.h"

namespace quvrel::test {
namespace {

// The texts are loaded on the first call and kept for the rest of the run, so the reference stays
// valid in each test. Expected strings are looked up here by key rather than written out, so
// rewording a text breaks no test.
const UiText& frenchTexts() {
  static const UiText texts = UiText::load(QLocale(QLocale::French));
  return texts;
}

// The one panel gets the page's id times ten, so page 3 holds panel 30 and page and panel ids stay
// distinct for the six pages used here. An empty number makes labels fall back to the page's place
// in the album.
PageInfo page(quint64 id, std::optional<quint32> number, bool cover = false) {
  PageInfo p;
  p.id = id;
  p.number = number;
  p.cover = cover;
  PanelInfo panel;
  panel.id = id * 10;
  panel.outline = {{10, 10}, {200, 10}, {200, 287}, {10, 287}};
  p.panels = {panel};
  return p;
}

// The workspace and the pages panel over one fake: its state is set by the test, its commands
// are written down in `calls` ("open:3", "move:2>4", "save", "view:bar").
class FakePagesEditor final : public FakeWorkspaceEditor, public PagesEditor {
 public:
  // Finished previews go through notify(), the same path as the other state changes. The six pages
  // carry ids 1 to 6 and no numbers, so an id is its index plus one, and page 1 is the open one.
  FakePagesEditor() : previews([this] { notify(); }) {
    uiText = frenchTexts();
    for (quint64 i = 1; i <= 6; ++i) album.append(page(i, std::nullopt));
    pages = int(album.size());
    place = OpenPagePlace{1, QSizeF(210, 297), 1};
  }

  const UiText& texts() const override { return uiText; }
  // The qualified name matters: an unqualified call would reach this override again and recurse
  // without end. The same holds for saveWindowLayout below.
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    FakeWorkspaceEditor::onChanged(receiver, std::move(callback));
  }
  const QList<PageInfo>& albumPages() const override { return album; }
  std::optional<OpenPagePlace> openPagePlace() const override { return place; }
  bool canOpenPages() const override { return opens; }
  void openAlbumPage(const PageInfo& p) override { calls << QStringLiteral("open:%1").arg(p.id); }
  bool canMovePages() const override { return moves; }
  // Writes down the request and leaves `album` in its order, so a test that wants to see a new
  // order has to change the list and call notify() itself.
  void movePage(const PageInfo& p, int newIndex) override { calls << QStringLiteral("move:%1>%2").arg(p.id).arg(newIndex); }
  PagePreviews& pagePreviews() override { return previews; }
  const PageGridDrag& pageDrag() const override { return drag; }
  // A press is stored without notify(), as is its clearing. Listeners hear of the pointer once
  // startPageDrag turns the press into a drag.
  void setPagePress(std::optional<quint64> p, QPointF position) override {
    drag.pressedPage = p;
    drag.pressPosition = position;
  }
  void clearPagePress() override { drag.pressedPage.reset(), drag.pressPosition.reset(); }
  void startPageDrag(quint64 p, QPointF position, std::optional<int> dropIndex) override {
    drag.draggedPage = p, drag.position = position, drag.dropIndex = dropIndex;
    notify();
  }
  void updatePageDrag(QPointF position, std::optional<int> dropIndex) override {
    drag.position = position, drag.dropIndex = dropIndex;
    notify();
  }
  // The drop index is copied before the fields are reset, and notify() comes after the reset, so
  // listeners already see the drag as over. An empty result means either that no drag was running
  // or that the pointer was over no tile.
  std::optional<int> endPageDrag() override {
    if (!drag.draggedPage) return std::nullopt;
    const std::optional<int> t = drag.dropIndex;
    drag.draggedPage.reset(), drag.position.reset(), drag.dropIndex.reset();
    notify();
    return t;
  }
  bool pagesPanelOpen() const override { return open; }
  void togglePagesPanel() override {
    open = !open;
    calls << QStringLiteral("toggle");
    notify();
  }
  PagesView pagesView() const override { return view; }
  // The view is set before notify(), so that listeners lay themselves out for the new one. This
  // call doesn't write the layout down; the "saveWindowLayout" entries come from a separate call.
  void setPagesView(PagesView v) override {
    view = v;
    calls << QStringLiteral("view:") + valueName(v);
    notify();
  }
  QPointF pagesWindowOffset() const override { return windowPlace; }
  QSizeF pagesWindowSize() const override { return windowSize; }
  // Uses the same geometry function that PagesGeometry tests directly, so the limits seen through
  // the panel are the real ones and not a second set kept by the fake.
  void movePagesWindow(QPointF delta, QSizeF area) override {
    windowPlace = movedPagesWindow(windowPlace, windowSize, delta, area);
    notify();
  }
  void resizePagesWindow(QPointF delta) override {
    windowSize = resizedPagesWindow(windowSize, delta);
    notify();
  }
  void saveWindowLayout() override { FakeWorkspaceEditor::saveWindowLayout(); }

  QList<PageInfo> album;
  std::optional<OpenPagePlace> place;
  bool opens = true, moves = true, open = true;
  PagesView view = PagesView::window;
  // Place and size match what StoredViewsAndPlaces expects for a layout with no stored values.
  QPointF windowPlace{110, 150};
  QSizeF windowSize{640, 420};
  PageGridDrag drag;
  // Declared last and so destroyed first, while the other members its callback can reach through
  // `this` still exist.
  PagePreviews previews;
};

// A panel shown in a 1200 × 800 workspace stand-in.
struct ShownPanel {
  // The panel is a child of `area`, which deletes it. The editor is held by reference, so a test
  // has to declare it before the ShownPanel. Events are processed at the end so that the geometry
  // can be read straight away.
  explicit ShownPanel(FakePagesEditor& editor) {
    area.resize(1200, 800);
    panel = new PagesPanel(editor, &area);
    area.show();
    panel->show();
    QCoreApplication::processEvents();
  }
  QWidget area;
  PagesPanel* panel;
};

QPoint centreOf(QWidget* w) { return w->rect().center(); }

// The result of the wait is dropped: running out of time fails nothing here, so each caller has to
// check the condition it waited for afterwards.
void waitUntil(const std::function<bool()>& done, int ms) { QTest::qWaitFor(done, ms); }

TEST(PagesGeometry, WindowMovesWithinTheAreaAndSizesStayInRange) {
  struct Case {
    const char* name;
    QPointF place;
    QSizeF size;
    QPointF delta;
    QSizeF area;
    QPointF expected;
  } cases[] = {
      {"free move", {110, 150}, {640, 420}, {10, -20}, {1200, 800}, {120, 130}},
      {"far left keeps 100 px inside", {110, 150}, {640, 420}, {-5000, 0}, {1200, 800}, {100 - 640, 150}},
      {"far right keeps 100 px inside", {110, 150}, {640, 420}, {5000, 0}, {1200, 800}, {1100, 150}},
      {"up stops at the top", {110, 150}, {640, 420}, {0, -5000}, {1200, 800}, {110, 0}},
      {"down keeps the header in", {110, 150}, {640, 420}, {0, 5000}, {1200, 800}, {110, 764}},
      {"an area 30 high: the lower bound wins", {110, 150}, {640, 420}, {0, 40}, {1200, 30}, {110, 0}},
      {"an area narrower than the reach: the lower bound wins", {110, 150}, {100, 100}, {0, 0}, {50, 800}, {0, 150}},
  };
  // The bounds in numbers: x runs from 100 − 640 = −540 to 1200 − 100 = 1100, and y from 0 to 800
  // − 36 = 764. In an area 30 high the upper bound is 30 − 36 = −6, below the lower one, and the
  // result is 0. Likewise a window 100 wide in an area 50 wide has bounds 0 and −50, and lands at
  // 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(movedPagesWindow(c.place, c.size, c.delta, c.area), c.expected);
  }
  // Width is held to 320–1600 and height to 200–1200, each on its own. A change that stays inside
  // both ranges is added as it is.
  EXPECT_EQ(resizedPagesWindow({640, 420}, {-5000, -5000}), QSizeF(320, 200));
  EXPECT_EQ(resizedPagesWindow({640, 420}, {5000, 5000}), QSizeF(1600, 1200));
  EXPECT_EQ(resizedPagesWindow({640, 420}, {10, 20}), QSizeF(650, 440));

  // The views' boxes: full inset by 24, the bar 44 high, centred, capped by clamp(W − 260, 180, 980).
  EXPECT_EQ(pagesPanelBox(PagesView::full, {1200, 800}, {}, {}, 0), QRectF(24, 24, 1152, 752));
  EXPECT_EQ(pagesPanelBox(PagesView::window, {1200, 800}, {110, 150}, {640, 420}, 0), QRectF(110, 150, 640, 420));
  EXPECT_EQ(pagesPanelBox(PagesView::bar, {1200, 800}, {}, {}, 5000), QRectF(130, 744, 940, 44));
  EXPECT_EQ(pagesPanelBox(PagesView::bar, {2000, 800}, {}, {}, 5000), QRectF(510, 744, 980, 44));
  EXPECT_EQ(pagesPanelBox(PagesView::bar, {1200, 800}, {}, {}, 300), QRectF(450, 744, 300, 44));
  // 300 − 260 = 40 and 100 − 260 = −160 both fall under the minimum, so the bar may be 180 wide
  // even where the area itself is narrower.
  EXPECT_EQ(pagesBarMaxWidth(300), 180);
  EXPECT_EQ(pagesBarMaxWidth(100), 180);
}

TEST(PagesGeometry, StoredViewsAndPlaces) {
  struct Case {
    const char* name;
    const char* json;
    PagesView view;
    QPointF place;
    QSizeF size;
  } cases[] = {
      {"all given", R"({"planches":{"x":5,"y":6,"l":700,"h":500,"vue":"full"}})", PagesView::full, {5, 6}, {700, 500}},
      {"an unknown view reads as the window", R"({"planches":{"vue":"xyz"}})", PagesView::window, {110, 150}, {640, 420}},
      {"x alone moves nothing", R"({"planches":{"x":5,"vue":"bar"}})", PagesView::bar, {110, 150}, {640, 420}},
      {"sizes are clamped", R"({"planches":{"l":90000,"h":1,"vue":"window"}})", PagesView::window, {110, 150}, {1600, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowLayout layout;
    // Starts from a view other than the window, so that the case with an unknown view proves it is
    // set to the window and not merely left alone.
    layout.pagesView = PagesView::bar;
    applyWindowPlaces(OrderedJson::parse(c.json), layout);
    // In the third case x comes without y, and the pair is then ignored as a whole: the place
    // stays (110, 150) instead of becoming (5, 150). The view in the same object is still read.
    EXPECT_EQ(layout.pagesView, c.view);
    EXPECT_EQ(layout.pagesPlace, c.place);
    EXPECT_EQ(layout.pagesSize, c.size);
  }
}

TEST(PagesGeometry, LabelsNumbersAndTheTileUnderThePointer) {
  const UiText& texts = frenchTexts();
  // Index 4 gives "5" when the page has no number, while its own number 12 wins over the index. A
  // cover takes the cover text even with number 3. With the last argument true the position counts
  // again, so page 12 at index 4 is sheet 5.
  EXPECT_EQ(pageGridLabel(page(1, std::nullopt), 4, texts), texts.text("album_page", {{"n", 5}}));
  EXPECT_EQ(pageGridLabel(page(1, 12), 4, texts), texts.text("album_page", {{"n", 12}}));
  EXPECT_EQ(pageGridLabel(page(1, 3, true), 2, texts), texts.text("album_cover"));
  EXPECT_EQ(pageGridLabel(page(1, 12), 4, texts, true), texts.text("sheet_n", {{"n", 5}}));
  // Bar numbers are padded to two digits. A missing number becomes the index plus one, so index 9
  // gives "10".
  EXPECT_EQ(pageBarNumber(page(1, std::nullopt), 0), "01");
  EXPECT_EQ(pageBarNumber(page(1, 9), 0), "09");
  EXPECT_EQ(pageBarNumber(page(1, 10), 0), "10");
  EXPECT_EQ(pageBarNumber(page(1, std::nullopt), 9), "10");
  EXPECT_EQ(pagesCountText(1, texts), texts.text("pages_count_one"));
  EXPECT_EQ(pagesCountText(41, texts), texts.text("pages_count", {{"n", 41}}));
  // The width follows the page's proportions: 210 × 210 / 297 ≈ 148.48. A page with no width has
  // no usable ratio, and the thumbnail is then as wide as it is high.
  EXPECT_NEAR(pageThumbnailWidth(210, {210, 297}), 148.48, 0.01);
  EXPECT_EQ(pageThumbnailWidth(132, {0, 297}), 132);

  // The empty box stands for a tile without a place. It keeps its slot in the list, so the index
  // found for the third box is 2 and still matches the album's index.
  const QList<QRectF> boxes{{0, 0, 100, 100}, {}, {110, 0, 100, 100}};
  EXPECT_EQ(tileIndexAt(boxes, {0, 0}), 0);
  EXPECT_EQ(tileIndexAt(boxes, {100, 50}), std::nullopt);  // right edge excluded, the gap is none
  EXPECT_EQ(tileIndexAt(boxes, {110, 99.5}), 2);           // the empty box is skipped
  EXPECT_FALSE(pageDragStarts({0, 0}, {7, 0}));
  EXPECT_TRUE(pageDragStarts({0, 0}, {8, 0}));
  // The distance of (5, 5) is about 7.07, under the 8 needed. Adding the two offsets up would give
  // 10 and start a drag, so the threshold isn't measured that way.
  EXPECT_FALSE(pageDragStarts({0, 0}, {5, 5}));

  QList<PageInfo> pages;
  for (quint64 i = 1; i <= 6; ++i) pages.append(page(i, std::nullopt));
  // Page id 2 sits at index 1, hence the move from 1 to 4. The drop index is a place in the list,
  // from 0 to 5 for six pages, so 6 is refused, as is an id that isn't in the list.
  EXPECT_EQ(pageMoveForDrop(pages, 2, 4), (PageMove{1, 4}));
  EXPECT_EQ(pageMoveForDrop(pages, 2, 1), std::nullopt);  // on itself
  EXPECT_EQ(pageMoveForDrop(pages, 2, std::nullopt), std::nullopt);
  EXPECT_EQ(pageMoveForDrop(pages, 99, 3), std::nullopt);
  EXPECT_EQ(pageMoveForDrop(pages, 2, 6), std::nullopt);
}

TEST(PagesPanel, ViewsPlaceThePanelAndTheirButtonsSwitch) {
  FakePagesEditor editor;
  ShownPanel shown(editor);
  PagesPanel* panel = shown.panel;
  EXPECT_EQ(panel->geometry(), QRect(110, 150, 640, 420));
  EXPECT_TRUE(panel->grid()->isVisible());
  EXPECT_TRUE(panel->resizeGrip()->isVisible());
  EXPECT_EQ(panel->countView()->text(), frenchTexts().text("pages_count", {{"n", 6}}));
  EXPECT_EQ(panel->grid()->thumbnailHeight(), kWindowThumbnailHeight);
  EXPECT_EQ(panel->growButton()->options().icon, "plein");

  // The actions are called directly rather than by a click, so these steps test what the buttons
  // do and not where they are.
  panel->growButton()->options().action();
  EXPECT_EQ(editor.view, PagesView::full);
  EXPECT_EQ(panel->geometry(), QRect(24, 24, 1152, 752));
  EXPECT_EQ(panel->grid()->thumbnailHeight(), kFullThumbnailHeight);
  EXPECT_FALSE(panel->resizeGrip()->isVisible());
  EXPECT_EQ(panel->growButton()->options().icon, "ajuste");
  EXPECT_EQ(panel->growButton()->options().label, frenchTexts().text("pages_restore"));
  // The tiles are the same widgets, grown in place.
  const QList<PageGridTile*> before = panel->grid()->tiles();
  // `before` is compared again after the trip through the bar and back to the window, which proves
  // that the tiles outlive a view in which the grid is hidden.
  EXPECT_EQ(before.first()->content().thumbnail.height(), 210);

  panel->shrinkButton()->options().action();
  EXPECT_EQ(editor.view, PagesView::bar);
  EXPECT_TRUE(panel->bar()->isVisible());
  EXPECT_FALSE(panel->grid()->isVisible());
  EXPECT_EQ(panel->height(), 44);
  // QRect::bottom() is the last row inside the rectangle, one less than the edge, hence the + 1:
  // 744 + 44 = 788 = 800 − 12.
  EXPECT_EQ(panel->geometry().bottom() + 1, 800 - 12);
  // One pixel of tolerance covers the rounding of a centred bar to whole pixels.
  EXPECT_NEAR(panel->x() + panel->width() / 2.0, 600, 1);
  const QList<PageTile*> tiles = panel->barTiles();
  ASSERT_EQ(tiles.size(), 6);
  EXPECT_EQ(tiles[0]->number(), "01");
  EXPECT_TRUE(tiles[0]->isCurrent());
  EXPECT_FALSE(tiles[1]->isCurrent());
  // The third tile stands for the page with id 3; the editor is given the page, not its index.
  QTest::mouseClick(tiles[2], Qt::LeftButton, {}, centreOf(tiles[2]));
  EXPECT_TRUE(editor.calls.contains("open:3"));

  panel->barGrowButton()->options().action();
  EXPECT_EQ(editor.view, PagesView::window);
  EXPECT_EQ(panel->grid()->tiles(), before);
  // Window to full, full to bar and bar to window: one write for each.
  EXPECT_EQ(editor.calls.count("saveWindowLayout"), 3);  // each view change is written
  panel->closeButton()->options().action();
  EXPECT_FALSE(editor.open);

  // Without an open page the window says there is nothing to show.
  editor.place.reset();
  // Changing a field of the fake tells no one, so the test has to notify by hand. The close button
  // just flipped the editor's `open`; the panel widget is still shown, or noneText() couldn't be
  // visible.
  editor.notify();
  EXPECT_FALSE(panel->grid()->isVisible());
  EXPECT_TRUE(panel->noneText()->isVisible());
  EXPECT_EQ(panel->noneText()->text(), frenchTexts().text("pages_none"));
}

TEST(PagesPanel, TheHeaderMovesAndTheGripResizesWithinTheirLimits) {
  FakePagesEditor editor;
  ShownPanel shown(editor);
  PagesPanel* panel = shown.panel;
  panel->moveWindow({-5000, -5000});
  // The two axes are limited separately: x stops at −540, with 100 px of the 640 still inside, and
  // y at 0.
  EXPECT_EQ(panel->geometry().topLeft(), QPoint(100 - 640, 0));
  panel->resizeWindow({-5000, -5000});
  EXPECT_EQ(panel->size(), QSize(320, 200));
  // A drag of the header through the mouse ends with the places written.
  editor.calls.clear();
  // Brings the window back from x = −540 to 460, so that the header lies inside the area for the
  // mouse drag.
  panel->moveWindow({1000, 100});
  QTest::mousePress(panel->header(), Qt::LeftButton, {}, QPoint(200, 10));
  QTest::mouseMove(panel->header(), QPoint(190, 12));
  QTest::mouseRelease(panel->header(), Qt::LeftButton, {}, QPoint(190, 12));
  EXPECT_TRUE(editor.calls.contains("saveWindowLayout"));
}

TEST(PageGrid, TilesAreLabelledMarkedAndKeptAcrossChanges) {
  FakePagesEditor editor;
  editor.album[4].number.reset();
  editor.album[2].cover = true;
  ShownPanel shown(editor);
  PageGrid* grid = shown.panel->grid();
  QList<PageGridTile*> tiles = grid->tiles();
  ASSERT_EQ(tiles.size(), 6);
  EXPECT_EQ(tiles[4]->content().label, frenchTexts().text("album_page", {{"n", 5}}));
  EXPECT_EQ(tiles[2]->content().label, frenchTexts().text("album_cover"));
  EXPECT_TRUE(tiles[0]->content().current);
  EXPECT_FALSE(tiles[1]->content().current);
  EXPECT_EQ(tiles[0]->content().tip, tiles[0]->content().label + " · " + frenchTexts().text("pages_move"));
  // 132 × 210 / 297 ≈ 93.33, left unrounded, hence the tight tolerance.
  EXPECT_NEAR(tiles[0]->content().thumbnail.width(), 132 * 210.0 / 297, 1e-9);

  // A new order moves the same tiles; a page that went takes its tile with it.
  std::swap(editor.album[0], editor.album[1]);
  editor.album.removeLast();
  // After the swap the first tile has to be the one that was second: tiles follow the page's id
  // and not its position. Pointers to tiles of pages still in the album stay valid, which the
  // checks on `after` below rely on.
  editor.notify();
  QList<PageGridTile*> after = grid->tiles();
  ASSERT_EQ(after.size(), 5);
  EXPECT_EQ(after[0], tiles[1]);
  EXPECT_EQ(after[1], tiles[0]);
  // The tiles' order changes with the notification, but their positions are read after the layout
  // has had its events.
  QCoreApplication::processEvents();
  EXPECT_LT(after[0]->x(), after[1]->x());  // laid out in the new order

  // Without a page mover the tip is the label alone.
  editor.moves = false;
  editor.notify();
  EXPECT_EQ(after[0]->content().tip, after[0]->content().label);
}

TEST(PageGrid, SevenPixelsIsATapEightADragAndADropMovesThePage) {
  FakePagesEditor editor;
  ShownPanel shown(editor);
  PageGrid* grid = shown.panel->grid();
  const QList<PageGridTile*> tiles = grid->tiles();
  PageGridTile* second = tiles[1];
  PageGridTile* fifth = tiles[4];
  const QPoint press = centreOf(second);

  // 7 px: still a tap, which opens the page.
  QTest::mousePress(second, Qt::LeftButton, {}, press);
  QTest::mouseMove(second, press + QPoint(7, 0));
  EXPECT_FALSE(editor.drag.draggedPage);
  QTest::mouseRelease(second, Qt::LeftButton, {}, press + QPoint(7, 0));
  // The whole list is compared, so any further command would fail the test as well.
  EXPECT_EQ(editor.calls, QStringList({"open:2"}));
  editor.calls.clear();

  // 8 px: a drag, with its ghost under the pointer; the tile under it grows, the dragged fades.
  QTest::mousePress(second, Qt::LeftButton, {}, press);
  QTest::mouseMove(second, press + QPoint(8, 0));
  ASSERT_TRUE(editor.drag.draggedPage);
  EXPECT_EQ(*editor.drag.draggedPage, 2u);
  EXPECT_TRUE(grid->ghost());
  EXPECT_TRUE(second->content().dragged);
  // Goes through global coordinates to express the fifth tile's centre in the second tile's own
  // system, which the events sent to that tile need.
  const QPoint overFifth = second->mapFromGlobal(fifth->mapToGlobal(centreOf(fifth)));
  QTest::mouseMove(second, overFifth);
  EXPECT_EQ(editor.drag.dropIndex, 4);
  EXPECT_TRUE(fifth->content().dropTarget);
  // Back over its own tile, no tile grows.
  QTest::mouseMove(second, press + QPoint(3, 3));
  for (PageGridTile* tile : grid->tiles()) EXPECT_FALSE(tile->content().dropTarget);
  QTest::mouseMove(second, overFifth);
  QTest::mouseRelease(second, Qt::LeftButton, {}, overFifth);
  // Page 2 goes to index 4, and the release opens nothing.
  EXPECT_EQ(editor.calls, QStringList({"move:2>4"}));
  EXPECT_FALSE(editor.drag.draggedPage);
  EXPECT_FALSE(editor.drag.pressPosition);
  // The ghost is looked for once pending events have run, so its removal may be deferred past the
  // release.
  QCoreApplication::processEvents();
  EXPECT_FALSE(grid->ghost());

  // A drop on its own tile moves nothing; without a mover no drag starts, a tap still opens.
  editor.calls.clear();
  QTest::mousePress(second, Qt::LeftButton, {}, press);
  // 20 px is well past the threshold but still inside the tile, which is over 93 px wide: a real
  // drag that ends where it began. It neither moves nor opens the page.
  QTest::mouseMove(second, press + QPoint(20, 0));
  QTest::mouseRelease(second, Qt::LeftButton, {}, press + QPoint(20, 0));
  EXPECT_TRUE(editor.calls.isEmpty());
  editor.moves = false;
  QTest::mousePress(second, Qt::LeftButton, {}, press);
  // With no mover the long way to the fifth tile starts nothing, and the release back at the press
  // point still counts as a tap.
  QTest::mouseMove(second, overFifth);
  EXPECT_FALSE(editor.drag.draggedPage);
  QTest::mouseRelease(second, Qt::LeftButton, {}, press);
  EXPECT_EQ(editor.calls, QStringList({"open:2"}));
}

TEST(PageGrid, CtrlSFromATileIsTheWorkspacesSaveInEveryView) {
  for (PagesView view : {PagesView::window, PagesView::full, PagesView::bar}) {
    SCOPED_TRACE(valueName(view).toStdString());
    FakePagesEditor editor;
    editor.view = view;
    // The shell and the panel read their own flags for an open panel, so both are set.
    editor.pagesPanel = editor.open = true;
    WorkspaceShell shell(&editor);
    shell.resize(1200, 800);
    auto* panel = new PagesPanel(editor);
    shell.setPart(WorkspacePart::pagesPanel, panel);
    shell.show();
    QCoreApplication::processEvents();
    // The key goes to a tile that is visible in the view under test: the grid is hidden in the bar
    // view, and a hidden widget can't take the focus.
    QWidget* focus = view == PagesView::bar ? static_cast<QWidget*>(panel->barTiles().first())
                                            : static_cast<QWidget*>(panel->grid()->tiles().first());
    focus->setFocus();
    editor.calls.clear();
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    // Exactly one save: a key handled by both the tile and the shell would count twice.
    EXPECT_EQ(editor.calls.count("save"), 1);
  }
}

TEST(PagePreviews, EachPanelIsAskedOnceDecodedAndDroppedWhenLate) {
  Journal journal(freshDir("journal"));
  ScopedJournal scoped(journal);
  const auto journalled = [&journal](const QString& tag) {
    // Writes still on their way are waited for first; without that, an entry just made could be
    // absent from what is read back.
    journal.waitForPendingWrites();
    auto reading = journal.readEntries();
    reading.waitForFinished();
    for (const JournalEntry& e : reading.result())
      if (e.tag == tag) return true;
    return false;
  };
  int notified = 0;
  QHash<quint64, int> asked;
  // One answer of each kind: a readable 4 × 3 picture, no picture at all, and a PNG whose header
  // claims 60000 × 60000.
  QHash<quint64, std::optional<QByteArray>> answers{{1, pngOf({4, 3})}, {2, std::nullopt}, {3, pngClaiming(60000, 60000)}};
  PagePreviews previews([&] { ++notified; });
  previews.setLoader([&](quint64 id) -> QCoro::Task<std::optional<QByteArray>> {
    ++asked[id];
    co_return answers.value(id);
  });
  // The first request returns nothing and starts the load; the picture comes later, announced by
  // the callback.
  for (quint64 id : {1, 2, 3}) EXPECT_FALSE(previews.previewImageFor(id));
  for (quint64 id : {1, 2, 3}) previews.previewImageFor(id);  // pending or loaded: not asked again
  // Three loads but one notification: neither the missing picture nor the refused one announces a
  // change.
  waitUntil([&] { return previews.pictures().size() == 1 && notified == 1; }, 5000);
  ASSERT_TRUE(previews.previewImageFor(1));
  EXPECT_EQ(previews.previewImageFor(1)->size(), QSize(4, 3));
  EXPECT_EQ(asked, (QHash<quint64, int>{{1, 1}, {2, 1}, {3, 1}}));
  // The oversized picture is refused and journalled; nothing is stored for it.
  waitUntil([&] { return journalled("pages.preview"); }, 5000);
  EXPECT_TRUE(journalled("pages.preview"));
  EXPECT_FALSE(previews.pictures().contains(3));

  // A dropped panel is asked for again on the next build.
  previews.dropPanel(1);
  EXPECT_FALSE(previews.previewImageFor(1));
  waitUntil([&] { return previews.pictures().size() == 1; }, 5000);
  // Dropping the panel also forgets that it was asked for, so its count goes from 1 to 2. The
  // second load adds the second and last notification.
  EXPECT_EQ(asked.value(1), 2);

  // A load that ends after a new loader (another project) stores nothing.
  bool answered = false;
  // This loader answers from a worker after 30 ms, which leaves time to replace it while the load
  // is still running.
  previews.setLoader([&](quint64) -> QCoro::Task<std::optional<QByteArray>> {
    auto waiting = onWorker([] {
      QThread::msleep(30);
      return pngOf({2, 2});
    });
    QByteArray bytes = co_await std::move(waiting);
    answered = true;
    co_return bytes;
  });
  EXPECT_FALSE(previews.previewImageFor(7));
  previews.setLoader({});
  waitUntil([&] { return answered; }, 5000);
  // `answered` is set just before the bytes are returned, so a little more time is given for a
  // wrong store or notification to show up.
  QTest::qWait(50);
  EXPECT_TRUE(answered);
  // Panel 1 had a picture before the loader changed, so an empty store shows two things: a new
  // loader clears the old pictures, and the late one isn't added.
  EXPECT_TRUE(previews.pictures().empty());
  EXPECT_EQ(notified, 2);
}

}  // namespace
}  // namespace quvrel::test

namespace quvrel::test {
namespace {

// The document's side of the page grid, over the recording fake engine: an album of six pages
// whose first panel is open in a hand-kept editor.
class PagesInDocument : public PagesTest {
 protected:
  // The order matters: the six-page descriptor is set before the project is read, and the editor,
  // dialogs and texts are in place before it opens. The fake engine's replies are then given by
  // hand until the left panel of the first page is open.
  void SetUp() override {
    PagesTest::SetUp();
    ProjectInfo info = album();
    const PageInfo first = info.pages.first();
    info.pages.clear();
    for (quint64 i = 0; i < 6; ++i) {
      PageInfo p = first;
      p.id = kPage + i;
      p.number = quint32(i + 1);
      // Moves panel ids by 100 per page, so the fourth page has panels 311 and 312. The first page
      // keeps 11 and 12, which lets kLeftPanel name the open panel.
      for (PanelInfo& panel : p.panels) panel.id += 100 * i;
      info.pages.append(p);
    }
    setInfo(info);
    document.setEditor(&sheet);
    document.setDialogs(&dialogs);
    document.setTexts(frenchTexts());
    document.setRecentFile(QDir(freshDir(QStringLiteral("recent"))).filePath(QStringLiteral("recent_projects.json")));
    sheet.current = DrawingSession::adopt(0x5000, 0, fake().library());
    // The album opens on its album screen, where a tap opens its first panel.
    ASSERT_TRUE(awaitTask(document.setProject(project())));
    ASSERT_EQ(document.screen(), Screen::album);
    // The task is held rather than awaited: it stops at engine calls that the lines below have to
    // answer, so awaiting it here would wait for replies nobody sends. The layer check is answered
    // before the session is opened.
    QCoro::Task<> opening = document.openPanel(info.pages.first(), info.pages.first().panels.first());
    QTest::qWaitFor([this] { return !callsOf(functionId::enginePanelHasLayers).isEmpty(); }, 5000);
    ASSERT_TRUE(answerAsync(functionId::enginePanelHasLayers, boolReply(true)));
    ASSERT_TRUE(answerAsync(functionId::engineOpenPanelSession, okReply([](bridge::WireWriter& w) {
      w.putUint64(0x5100);
      w.putInt32(0);
    })));
    awaitTask(std::move(opening));
    ASSERT_EQ(document.currentPanel(), kLeftPanel);
    ASSERT_EQ(sheet.pages.size(), 6);
  }

  // The document holds pointers to the sheet and the dialogs. They are declared before it and so
  // destroyed after it.
  FakeEditor sheet;
  ScriptedDialogs dialogs;
  DocumentController document;
};

TEST_F(PagesInDocument, TheHooksMoveAPageAndLoadAPanelsPicture) {
  const EditorHooks& hooks = sheet.installed;
  ASSERT_TRUE(hooks.movePage && hooks.panelPicture && hooks.project);
  EXPECT_EQ(hooks.project, document.project());
  clearCalls();
  hooks.movePage(sheet.pages[1], 4);
  QTest::qWaitFor([this] { return !callsOf(functionId::engineMovePage).isEmpty(); }, 5000);
  ASSERT_TRUE(answerAsync(functionId::engineMovePage, okReply()));
  const QList<FakeCall> moves = callsOf(functionId::engineMovePage);
  ASSERT_EQ(moves.size(), 1);
  // argumentsOf skips the project handle, so the first value read is the page's id and the second
  // its new index.
  bridge::WireReader args = argumentsOf(moves[0]);
  EXPECT_EQ(args.readUint64(), kPage + 1);
  EXPECT_EQ(args.readInt32(), 4);

  // Counted beforehand, so that thumbnails asked for earlier don't matter and just this request is
  // measured.
  const int before = int(callsOf(functionId::engineProjectThumbnail).size());
  // A QCoro task runs at once up to its first suspension, so the engine call is already recorded
  // on the next line without running the event loop. The reply is left out, as just the request is
  // tested.
  QCoro::Task<std::optional<QByteArray>> asking = hooks.panelPicture(kRightPanel + 300);
  const QList<FakeCall> pictures = callsOf(functionId::engineProjectThumbnail);
  ASSERT_EQ(int(pictures.size()), before + 1);
  bridge::WireReader pictureArgs = argumentsOf(pictures.last());
  // 12 + 300 is the right panel of the fourth page, not of the open one: the hook passes on the id
  // it is given.
  EXPECT_EQ(pictureArgs.readUint64(), kRightPanel + 300);
}

TEST_F(PagesInDocument, ATapAfterAFailedSaveKeepsTheOpenPanelAndSaysWhy) {
  // Makes the open panel count as changed, which puts a store call in front of the opening of
  // another page.
  sheet.position = 1;  // the open panel holds unsaved strokes
  clearCalls();
  sheet.installed.openPage(sheet.pages[3]);
  QTest::qWaitFor([this] { return !callsOf(functionId::engineStorePanelSession).isEmpty(); }, 5000);
  // The store fails, and the switch has to stop there: the next checks want the old panel still
  // current, no session asked for, and the engine's reason in the last status.
  ASSERT_TRUE(answerAsync(functionId::engineStorePanelSession, errorReply(QStringLiteral("disk full"))));
  QCoreApplication::processEvents();
  EXPECT_EQ(document.currentPanel(), kLeftPanel);
  EXPECT_FALSE(callIds().contains(functionId::engineOpenPanelSession));
  ASSERT_FALSE(sheet.statuses.isEmpty());
  EXPECT_TRUE(sheet.statuses.last().contains(QStringLiteral("disk full"))) << sheet.statuses.last().toStdString();
  EXPECT_TRUE(sheet.hasUnsavedChanges()) << "nothing is marked saved";
}

}  // namespace
}  // namespace quvrel::test
