/*
 * Tests popup menus in two parts. The geometry tests call free functions with plain numbers:
 * heights, row hits, placement in a window and keyboard steps. The PopupMenuTest cases open real
 * menus with showOverlayPopup, send keys and clicks to the popup, and look it up through the
 * window's overlay. Closing is partly deferred, so those tests call settle() before they check
 * that a menu is gone or that its action ran.
 */
#include <QApplication>
#include <QTest>

#include <memory>

#include "kit/menu_panel.h"
#include "kit/overlay.h"
#include "kit/popup_menu.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using S = WindowStyle;

MenuItem row(const char* label, std::function<void()> action = [] {}) {
  MenuItem m;
  m.label = QString::fromUtf8(label);
  m.action = std::move(action);
  return m;
}

TEST(MenuGeometryTest, HeightsAnchoredPlacementAndContextPoint) {
  // Rows are 32 px, a separator 11, and the padding 6 at each end: 3 × 32 + 12 = 108, and 2 × 32 +
  // 11 + 12 = 87.
  EXPECT_DOUBLE_EQ(menuHeight({row("a"), row("b"), row("c")}), 108);
  EXPECT_DOUBLE_EQ(menuHeight({row("a"), MenuItem::separatorItem(), row("b")}), 87);
  EXPECT_DOUBLE_EQ(menuRowTop({row("a"), MenuItem::separatorItem(), row("b")}, 2), 6 + 32 + 11);
  // The separator covers 38 to 49, so 40 hits no row, while 50 is just inside the row that starts
  // at 49.
  EXPECT_EQ(menuRowAt({row("a"), MenuItem::separatorItem(), row("b")}, 40), std::nullopt);  // the separator
  EXPECT_EQ(menuRowAt({row("a"), MenuItem::separatorItem(), row("b")}, 50), std::optional<int>(2));

  struct Case {
    const char* name;
    QRectF anchor;
    double height, window;
    S kind;
    bool above;
    // A menu below its anchor starts 4 px under it, or 13 for the balloon, and may reach 8 px from
    // the window's bottom. In the second case 504 + 108 = 612 passes 592, so it goes above with
    // its tail far out of range. In the third, above would start at -72, so it stays below. The
    // fourth ends at exactly 592, which still fits.
    double y, tail;
  } cases[] = {
      {"room below", {10, 100, 80, 30}, 108, 600, S::board, false, 134, 22},
      {"near the bottom: above", {10, 450, 80, 50}, 108, 600, S::board, true, 450 - 4 - 108, -1000},
      {"fits nowhere: below", {10, 40, 80, 530}, 108, 600, S::board, false, 574, 22},
      {"exactly filling below", {10, 100, 80, 30}, 600 - 8 - 134, 600, S::board, false, 134, 22},
      {"balloon gap", {10, 100, 80, 30}, 108, 600, S::balloon, false, 143, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnchoredPlacement p = anchoredPlacement(c.anchor, c.height, c.window, c.kind);
    EXPECT_EQ(p.above, c.above);
    EXPECT_DOUBLE_EQ(p.point.y(), c.y);
    EXPECT_DOUBLE_EQ(p.point.x(), 10);
    EXPECT_DOUBLE_EQ(p.tailOffset, c.tail);
  }
  // Balloon kinds shift the point 18 px left and 15 down; the tone style moves it 2 px each way.
  EXPECT_EQ(contextMenuPoint({100, 200}, S::balloon), QPointF(82, 215));
  EXPECT_EQ(contextMenuPoint({100, 200}, S::inkBalloon), QPointF(82, 215));
  EXPECT_EQ(contextMenuPoint({100, 200}, S::tone), QPointF(102, 202));
}

TEST(MenuGeometryTest, MenusAndSubmenusStayInsideTheWindow) {
  const QSizeF window(800, 600);
  MenuPlacement p = placePopupMenu({700, 100}, 108, window, 16, S::board);
  EXPECT_EQ(p.topLeft, QPointF(800 - 264 - 8, 100));
  EXPECT_EQ(p.tail, -100);  // no tail outside the balloon kinds
  p = placePopupMenu({700, 100}, 108, window, 16, S::balloon);
  // The menu was pushed 172 px left, from 700 to 528. The tail moves right by the same amount, to
  // 188, and so keeps pointing at the requested spot.
  EXPECT_EQ(p.tail, 16 + 700 - 528);
  p = placePopupMenu({100, 550}, 108, window, 16, S::balloon);  // moved up: no tail
  EXPECT_EQ(p.topLeft, QPointF(100, 600 - 108 - 8));
  EXPECT_EQ(p.tail, -100);
  // A menu taller than the window would start at 600 - 900 - 8 = -308. The top margin is applied
  // last and wins, so the overflow is at the bottom.
  EXPECT_EQ(placePopupMenu({100, 10}, 900, window, 16, S::board).topLeft.y(), 8);  // never above 8
  // The same rule holds sideways: 250 - 264 - 8 is negative, so the left margin decides.
  EXPECT_EQ(placePopupMenu({100, 100}, 108, QSizeF(250, 600), 16, S::board).topLeft.x(), 8);

  // 258 is the menu's width of 264 less an overlap of 6. The second argument is the height of the
  // parent's row within its menu: 100 + 32 = 132.
  EXPECT_EQ(placeSubmenu({100, 100}, 32, 108, window), QPointF(100 + 258, 132));
  // On the right it would end at 600 + 258 + 264 = 1122, beyond the window.
  EXPECT_EQ(placeSubmenu({600, 100}, 32, 108, window), QPointF(600 - 258, 132));  // flips left
  // 500 + 64 + 108 = 672 passes the bottom margin, so the submenu moves up to 484.
  EXPECT_EQ(placeSubmenu({100, 500}, 64, 108, window).y(), 600 - 108 - 8);
  EXPECT_EQ(placeSubmenu({100, 8}, 0, 900, window).y(), 8);
}

TEST(MenuGeometryTest, KeyboardStepsSkipSeparatorsAndDisabledRows) {
  MenuItem disabled = row("grisé", {});
  const std::vector<MenuItem> items{row("a"), MenuItem::separatorItem(), disabled, row("b"), disabled};
  EXPECT_EQ(nextEnabledRow(items, std::nullopt, 1), std::optional<int>(0));
  EXPECT_EQ(nextEnabledRow(items, 0, 1), std::optional<int>(3));
  EXPECT_EQ(nextEnabledRow(items, 3, 1), std::optional<int>(0));  // wraps
  // Going back from row 0 wraps to row 4, which is disabled, and continues to 3.
  EXPECT_EQ(nextEnabledRow(items, 0, -1), std::optional<int>(3));
  // With no enabled row the search must end after one round instead of looping on.
  EXPECT_EQ(nextEnabledRow({disabled, MenuItem::separatorItem()}, std::nullopt, 1), std::nullopt);
}

class PopupMenuTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    window_ = std::make_unique<QWidget>();
    window_->resize(800, 600);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    KitTest::TearDown();
  }
  // Null both before the first popup creates an overlay and after the menu has been deleted.
  PopupMenu* menu() const {
    Overlay* o = Overlay::find(window_.get());
    return o ? o->findChild<PopupMenu*>() : nullptr;
  }
  void settle() {
    QCoreApplication::processEvents();
    // Outside a running event loop processEvents() leaves deferred deletions pending, so they are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::unique_ptr<QWidget> window_;
};

TEST_F(PopupMenuTest, KeyboardNavigationChoosesAfterClosingAndEscapeCloses) {
  std::vector<QString> log;
  MenuItem disabled = row("Coller", {});
  int closes = 0;
  PopupCloser close = showOverlayPopup(window_.get(), {100, 100},
                                       {row("Copier", [&] { log.push_back(closes == 1 ? "closed" : "open"); }), disabled,
                                        row("Dupliquer", [&] { log.push_back("dupliquer"); })},
                                       [&] { ++closes; }, 16);
  ASSERT_NE(menu(), nullptr);
  QTest::keyClick(menu(), Qt::Key_Down);
  EXPECT_EQ(menu()->panel()->highlighted(), std::optional<int>(0));
  QTest::keyClick(menu(), Qt::Key_Down);  // skips the disabled row
  EXPECT_EQ(menu()->panel()->highlighted(), std::optional<int>(2));
  QTest::keyClick(menu(), Qt::Key_Down);
  EXPECT_EQ(menu()->panel()->highlighted(), std::optional<int>(0));
  QTest::keyClick(menu(), Qt::Key_Return);
  settle();
  EXPECT_EQ(log, std::vector<QString>{QStringLiteral("closed")});
  EXPECT_EQ(closes, 1);
  // The closer outlives its menu and must stay harmless to call.
  close();  // a second close does nothing
  EXPECT_EQ(closes, 1);

  showOverlayPopup(window_.get(), {100, 100}, {row("a")}, [&] { ++closes; }, 16);
  QTest::keyClick(menu(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(closes, 2);
}

TEST_F(PopupMenuTest, SubmenusOpenOnHoverOrRightAndChooseCloseEverything) {
  int chosen = 0;
  // There is no action here; the filled submenu alone keeps this row reachable by keyboard.
  MenuItem exports = row("Exporter", {});
  exports.submenu = {row("PNG", [&] { ++chosen; }), row("PDF")};
  MenuItem locked = row("Verrouillé", {});
  locked.submenu = {};
  showOverlayPopup(window_.get(), {100, 100}, {row("Ouvrir"), exports, locked}, {}, 16);
  PopupMenu* m = menu();
  ASSERT_NE(m, nullptr);
  QTest::keyClick(m, Qt::Key_Down);
  QTest::keyClick(m, Qt::Key_Down);
  QTest::keyClick(m, Qt::Key_Right);
  ASSERT_EQ(m->openSubmenu(), std::optional<int>(1));
  ASSERT_NE(m->submenuPanel(), nullptr);
  // Opening by keyboard highlights the first entry, so the later Return can choose it without
  // another arrow key.
  EXPECT_EQ(m->submenuPanel()->highlighted(), std::optional<int>(0));
  // The submenu overlaps its parent by 6 px on the right.
  EXPECT_EQ(m->submenuPanel()->x() - m->panel()->x(), 258);
  QTest::keyClick(m, Qt::Key_Left);
  // Left returns the keys to the parent menu. Up then moves from row 1 to row 0, and leaving the
  // submenu's row closes it.
  QTest::keyClick(m, Qt::Key_Up);  // back in the parent: moving closes the submenu
  EXPECT_EQ(m->openSubmenu(), std::nullopt);
  QTest::keyClick(m, Qt::Key_Down);
  QTest::keyClick(m, Qt::Key_Return);  // Enter on a submenu row opens it
  ASSERT_NE(m->submenuPanel(), nullptr);
  QTest::keyClick(m, Qt::Key_Return);
  settle();
  // The first Return only opened the submenu; the second ran the entry, once, and closed both
  // levels.
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(menu(), nullptr);
}

TEST_F(PopupMenuTest, ATapOnTheCatcherClosesAndTheStripAboveTheAnchorStaysLive) {
  int closes = 0;
  // The last argument is the strip to keep live, here a 36 px bar along the top.
  showOverlayPopup(window_.get(), {20, 40}, {row("a")}, [&] { ++closes; }, 16, QRectF(0, 0, 800, 36));
  Overlay* overlay = Overlay::find(window_.get());
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(menu()->geometry(), QRect(0, 36, 800, 600 - 36));
  EXPECT_FALSE(overlay->mask().contains(QPoint(400, 10)));  // the bar under the strip gets the pointer
  EXPECT_TRUE(overlay->mask().contains(QPoint(400, 300)));
  // The point is relative to the menu widget, which starts at y = 36. It lies well to the right of
  // the panel, so it hits the catcher.
  QTest::mouseClick(menu(), Qt::LeftButton, {}, QPoint(600, 400));
  settle();
  EXPECT_EQ(closes, 1);
  // The overlay outlives the popup, so it must let the mouse through or it would block the window
  // beneath.
  EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
}  // namespace quvrel::test
