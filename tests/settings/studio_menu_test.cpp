/*
 * Checks the studio's menu: which rows it has, what each tap does, and that it agrees with the
 * settings screen. Actions go out through hooks, replaced here by ones that note their name in a
 * shared list, so the order of calls can be compared. The switches for the left hand, the stylus,
 * the minimap and dark mode instead change the fixture's preferences or appearance. As the
 * settings screen follows the same objects, a tap in one must show in the other without reopening
 * either.
 */
#include <QVBoxLayout>

#include "kit/choice_rows.h"
#include "kit/themed_switch.h"
#include "kit/choice_cards.h"
#include "settings/settings_pages.h"
#include "settings/studio_menu.h"
#include "settings_fixture.h"

namespace quvrel::test {
namespace {

// Each test builds its menu as a local, so the menu is gone before TearDown takes away the
// preferences it works on.
class StudioMenuTest : public SettingsTest {
 protected:
  // Hooks that count what the menu asks of the studio.
  StudioMenuHooks hooks(bool withHome) {
    StudioMenuHooks h;
    h.texts = [this] { return *document.texts(); };
    h.closeMenus = [this] { calls << QStringLiteral("close"); };
    // A hook left empty removes its row, so this one decides whether the menu offers the way home.
    if (withHome) h.goHome = [this] { calls << QStringLiteral("home"); };
    h.openAppearance = [this] { calls << QStringLiteral("appearance"); };
    h.redraw = [this] { calls << QStringLiteral("redraw"); };
    h.showShortcuts = [this] { calls << QStringLiteral("shortcuts"); };
    // Notes the call and finishes at once, so the menu can go straight on to reloading the fonts.
    h.openHandFonts = [this]() -> QCoro::Task<> {
      calls << QStringLiteral("fonts");
      co_return;
    };
    h.reloadFonts = [this]() -> QCoro::Task<> {
      calls << QStringLiteral("reload");
      co_return;
    };
    h.clear = [this] { calls << QStringLiteral("clear"); };
    return h;
  }
  // Sizes the menu by its own hint and lets the layout run, because tap() aims at the centre of a
  // row and needs its final place.
  static StudioMenu& shown(StudioMenu& menu) {
    menu.resize(menu.sizeHint());
    menu.show();
    settle();
    return menu;
  }
  static QStringList keys(const StudioMenu& menu) {
    QStringList out;
    for (const StudioMenuRow* r : menu.rows()) out << r->key();
    return out;
  }
  QStringList calls;
};

TEST_F(StudioMenuTest, RowsInOrderWithAndWithoutTheWayHome) {
  StudioMenu home(hooks(true));
  EXPECT_EQ(keys(home), QStringList({"home_back", "left_handed", "stylus_only", "dark_mode", "menu_appearance", "minimap",
                                     "handfont_t", "shortcuts", "clear"}));
  // Nine rows and two dividers make a height of 12 + 378 + 26 = 416. Without the home row its
  // divider goes too, which leaves one.
  EXPECT_EQ(home.dividerCount(), 2);
  // 300 wide, inset 6, the rows at least 42 high and the dividers 13.
  EXPECT_EQ(home.sizeHint(), QSize(300, 12 + 9 * 42 + 2 * 13));

  StudioMenu plain(hooks(false));
  EXPECT_EQ(keys(plain).first(), "left_handed");
  EXPECT_EQ(plain.dividerCount(), 1);
  EXPECT_TRUE(plain.row(QStringLiteral("clear"))->isDestructive());
  EXPECT_EQ(plain.row(QStringLiteral("clear"))->text(), "Clear all");
  EXPECT_EQ(plain.row(QStringLiteral("left_handed"))->text(), "Left-handed: swap the columns");
  // No value means a row without a switch, which is not the same as a switch that is off.
  EXPECT_EQ(plain.row(QStringLiteral("menu_appearance"))->checked(), std::nullopt);

  // Without their screens the hand-made fonts and the shortcut card have no row.
  StudioMenuHooks bare = hooks(false);
  bare.openHandFonts = {};
  bare.showShortcuts = {};
  bare.openAppearance = {};
  StudioMenu few(bare);
  EXPECT_EQ(keys(few), QStringList({"left_handed", "stylus_only", "dark_mode", "minimap", "clear"}));
}

TEST_F(StudioMenuTest, WhichRowsCloseTheMenuBeforeTheyAct) {
  StudioMenu menu(hooks(true));
  shown(menu);
  // Rows that lead elsewhere close the menu first, and the fonts are reloaded only after their
  // screen is done. Switches leave the menu open, and of these dark mode alone asks for a redraw.
  struct Case {
    const char* key;
    QStringList calls;
  } cases[] = {
      {"home_back", {"close", "home"}},   {"menu_appearance", {"close", "appearance"}},
      {"handfont_t", {"close", "fonts", "reload"}}, {"shortcuts", {"shortcuts"}},
      {"clear", {"clear"}},               {"left_handed", {}},
      {"stylus_only", {}},                {"minimap", {}},
      {"dark_mode", {"redraw"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The close hook merely notes its name, so one menu serves all cases and the list is emptied
    // before each tap.
    calls.clear();
    tap(menu.row(QString::fromLatin1(c.key)));
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(StudioMenuTest, TheMenuAndTheSettingsScreenShowTheSameSwitchesBothWays) {
  StudioMenu menu(hooks(false));
  shown(menu);
  // Opened while the menu is still shown, so both views are live during the taps below.
  SettingsScreen* screen = openScreen({SettingsSection::studio, {}});
  QWidget* page = screen->currentContent();
  CheckRow* leftHanded = labelled<CheckRow>(page, QStringLiteral("Left-handed: swap the columns"));
  CheckRow* minimap = labelled<CheckRow>(page, QStringLiteral("Minimap"));
  ASSERT_NE(leftHanded, nullptr);

  tap(menu.row(QStringLiteral("left_handed")));
  EXPECT_TRUE(preferences->values().leftHanded);
  EXPECT_EQ(menu.row(QStringLiteral("left_handed"))->checked(), true);
  EXPECT_TRUE(leftHanded->box()->isOn());
  // The same switch is now turned back from the other side, and the menu's row has to follow.
  tap(leftHanded);
  EXPECT_FALSE(preferences->values().leftHanded);
  EXPECT_EQ(menu.row(QStringLiteral("left_handed"))->checked(), false);

  // Checked means visible, while the preference stores what is hidden, so the empty list of a
  // fresh start reads as on.
  EXPECT_EQ(menu.row(QStringLiteral("minimap"))->checked(), true);
  tap(menu.row(QStringLiteral("minimap")));
  EXPECT_EQ(preferences->values().hidden, QList<StudioWindow>{StudioWindow::map});
  EXPECT_EQ(menu.row(QStringLiteral("minimap"))->checked(), false);
  EXPECT_FALSE(minimap->box()->isOn());
  tap(minimap);
  EXPECT_EQ(menu.row(QStringLiteral("minimap"))->checked(), true);
}

TEST_F(StudioMenuTest, DarkModeWritesTheAppearanceAndTheSettingsShowIt) {
  StudioMenu menu(hooks(false));
  shown(menu);
  SettingsScreen* screen = openScreen({SettingsSection::appearance, {}});
  tap(menu.row(QStringLiteral("dark_mode")));
  EXPECT_TRUE(currentAppearance().dark);
  EXPECT_EQ(menu.row(QStringLiteral("dark_mode"))->checked(), true);
  EXPECT_TRUE(labelled<ToggleChip>(screen->currentContent(), QStringLiteral("Dark"))->isSelected());
  EXPECT_FALSE(labelled<ToggleChip>(screen->currentContent(), QStringLiteral("Light"))->isSelected());
  waitForQueuedWrites();
  // The change reaches the file through the saver joined in SetUp, hence the wait. Comparing the
  // whole text also shows that style, accent and hover kept their values.
  EXPECT_EQ(readFile(appearance->filePath()), R"({"style":"board","accent":"brown","hover":"auto","dark":true})");
}

}  // namespace
}  // namespace quvrel::test
