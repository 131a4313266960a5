/*
 * Drives a menu bar with three titles inside a real window and checks its sizing rules on their
 * own. Clicks and hand-sent enter events go to the title buttons; the result is read from
 * openMenu() and from the visible popups in the window's overlay. The entries come from functions
 * that count their calls in `builds`, which shows when a menu's items are made.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <memory>

#include "kit/menu_bar.h"
#include "kit/menu_panel.h"
#include "kit/overlay.h"
#include "kit/pressable_area.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

class MenuBarTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    window_ = std::make_unique<QWidget>();
    window_->resize(900, 500);
    // Returns a builder for one title. The captured pointer stays valid because callers pass
    // string literals, and the non-empty action keeps the entry enabled.
    const auto items = [this](const char* name) {
      return [this, name] {
        ++builds;
        MenuItem m;
        m.label = QString::fromLatin1(name);
        m.action = [] {};
        return std::vector<MenuItem>{m};
      };
    };
    // The window is the parent and deletes the bar, so bar_ must not be used after window_ is
    // reset.
    bar_ = new MenuBar({{QStringLiteral("Fichier"), items("ouvrir")}, {QStringLiteral("Édition"), items("annuler")},
                        {QStringLiteral("Affichage"), items("zoom")}},
                       QStringLiteral("La forêt des hiboux"), nullptr, window_.get());
    bar_->setGeometry(0, 0, 900, 36);
    window_->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    // The window goes first, while the warning sink is still installed.
    window_.reset();
    KitTest::TearDown();
  }
  static void enter(QWidget* w) { sendEnter(w); }
  // Counts visible menus only, since a closed one can remain a child of the overlay until its
  // deletion is processed. No overlay gives an empty list.
  std::vector<PopupMenu*> menus() const {
    std::vector<PopupMenu*> out;
    if (Overlay* o = Overlay::find(window_.get()))
      for (PopupMenu* m : o->findChildren<PopupMenu*>())
        if (m->isVisible()) out.push_back(m);
    return out;
  }
  int builds = 0;
  std::unique_ptr<QWidget> window_;
  MenuBar* bar_ = nullptr;
};

TEST(MenuBarGeometryTest, CompactThresholdAndTitleRoom) {
  const double titles = 300;
  // 64 px beyond the titles are just enough. With a trailing part the limit is 300 + 64 + 138 =
  // 502, so 464 is compact.
  EXPECT_FALSE(menuBarIsCompact(300 + 64, titles, false));
  EXPECT_TRUE(menuBarIsCompact(300 + 63.9, titles, false));
  EXPECT_TRUE(menuBarIsCompact(300 + 64 + 100, titles, true));  // a trailing part needs 138 more
  // The side width is taken off twice, leaving 436 here and 148 below. In compact form the titles'
  // width does not count: 999 has no effect and 56 stands in for it.
  EXPECT_DOUBLE_EQ(menuBarTitleRoom(600, true, 999), 600 - 2 * (56 + 26));
  EXPECT_DOUBLE_EQ(menuBarTitleRoom(600, false, 200), 600 - 2 * (200 + 26));
  EXPECT_GT(menuBarTitlesWidth({QStringLiteral("Fichier")}), 50);
}

TEST_F(MenuBarTest, TappingATitleOpensItsMenuAndTappingItAgainCloses) {
  EXPECT_FALSE(bar_->isCompact());
  QTest::mouseClick(bar_->titleButton(0), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(bar_->openMenu(), std::optional<int>(0));
  ASSERT_EQ(menus().size(), 1u);
  EXPECT_EQ(builds, 1);
  // The menu opens under the bar at the button's left edge.
  const QPoint panelBox = menus()[0]->panel()->pos() + menus()[0]->pos() + MenuPanel::boxOrigin().toPoint();
  EXPECT_EQ(panelBox, QPoint(bar_->titleButton(0)->x(), 36 + 2));
  QTest::mouseClick(bar_->titleButton(0), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(bar_->openMenu(), std::nullopt);
  EXPECT_TRUE(menus().empty());
}

TEST_F(MenuBarTest, WithAMenuOpenHoveringAnotherTitleSwitchesToIt) {
  QTest::mouseClick(bar_->titleButton(0), Qt::LeftButton, {}, QPoint(5, 5));
  enter(bar_->titleButton(2));
  EXPECT_EQ(bar_->openMenu(), std::optional<int>(2));
  EXPECT_EQ(menus().size(), 1u);
  EXPECT_EQ(builds, 2);  // items are built each time a menu opens
  bar_->closeMenu();
  enter(bar_->titleButton(1));  // no menu open: hovering opens nothing
  EXPECT_EQ(bar_->openMenu(), std::nullopt);
}

TEST_F(MenuBarTest, ANarrowBarFoldsIntoOneButtonWithAMenuPerEntry) {
  bar_->resize(200, 36);
  EXPECT_TRUE(bar_->isCompact());
  EXPECT_TRUE(bar_->titleButton(0)->isHidden());
  EXPECT_FALSE(bar_->compactButton()->isHidden());
  EXPECT_EQ(bar_->compactButton()->label(), QStringLiteral("Fichier"));
  QTest::mouseClick(bar_->compactButton(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(menus().size(), 1u);
  // This reference points into the open panel, so it is used only before the resize below closes
  // the menu.
  const std::vector<MenuItem>& items = menus()[0]->panel()->items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].label, QStringLiteral("Édition"));
  EXPECT_EQ(items[1].submenu.size(), 1u);
  // Widening hides the compact button, so the menu opened from it must close as well.
  bar_->resize(900, 36);
  EXPECT_FALSE(bar_->isCompact());
  EXPECT_TRUE(menus().empty());
}

}  // namespace
}  // namespace quvrel::test
