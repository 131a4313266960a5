/*
 * Checks the rows, chips and tiles used to pick an option: their tips, their look in several
 * window styles and their answer to a click. Looks are read after style() has set the style, in
 * one case on a widget built under another one. A click on the check row only runs the callback
 * that was passed in, so the owner has to bring the new state back to the control.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "kit/choice_rows.h"
#include "kit/theme.h"
#include "kit/themed_switch.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using S = WindowStyle;

class ChoiceRowsTest : public KitTest {
 protected:
  static void enter(QWidget* w) { sendEnter(w); }
};

TEST_F(ChoiceRowsTest, SectionRowsTipOnlyWhenCompactAndBoardSelectionIsALeftBar) {
  // An empty description makes the row compact; its title then moves into the tip.
  SectionNavRow compact(QStringLiteral("reglages"), QStringLiteral("Général"), {}, false, [] {});
  EXPECT_TRUE(compact.isCompact());
  EXPECT_EQ(compact.tip()->config().message, QStringLiteral("Général"));
  SectionNavRow full(QStringLiteral("reglages"), QStringLiteral("Général"), QStringLiteral("Langue, dossiers"), false, [] {});
  EXPECT_TRUE(full.tip()->config().message.isEmpty());

  style(S::board);
  SectionNavRow selected(QStringLiteral("palette"), QStringLiteral("Apparence"), QStringLiteral("Style"), true, [] {});
  const BoxDecoration rest = selected.look();
  EXPECT_EQ(rest.radius, CornerRadii{});
  EXPECT_EQ(rest.border.left, (BorderSide{AppPalette::current().accentStrong, 2}));
  EXPECT_EQ(rest.border.top.width, 0);
  enter(&selected);
  EXPECT_EQ(selected.look(), rest);  // selection wins over hover
  style(S::inkBalloon);
  // The look is worked out anew after the style change, not kept from the construction.
  EXPECT_EQ(selected.look().shadows.size(), 1u);
}

TEST_F(ChoiceRowsTest, ToggleChipsByKind) {
  const AppPalette& p = AppPalette::current();
  style(S::ink);
  ToggleChipLook l = toggleChipLook(true, false);
  EXPECT_EQ(l.box.fill, p.ink);
  EXPECT_EQ(l.label, p.surface);
  EXPECT_EQ(l.secondary, withAlpha(p.surface, 0.7));
  // In these two styles hover leaves an unselected chip's fill as it is; board, below, changes it.
  for (S s : {S::balloon, S::tone}) {
    style(s);
    EXPECT_EQ(toggleChipLook(false, true).box.fill, toggleChipLook(false, false).box.fill) << windowStyleId(s).toStdString();
    EXPECT_EQ(toggleChipLook(false, false).box.radius, CornerRadii::all(99));
  }
  style(S::board);
  EXPECT_EQ(toggleChipLook(false, true).box.fill, p.hover);
  // The last argument sets the width to 60; the wide chip leaves it out and comes out larger.
  ToggleChip chip(QStringLiteral("FR"), {}, false, [] {}, 60.0);
  EXPECT_EQ(chip.width(), 60);
  ToggleChip wide(QStringLiteral("Français"), QStringLiteral("système"), true, [] {});
  EXPECT_GT(wide.width(), 60);
}

TEST_F(ChoiceRowsTest, CheckRowChangesOnlyThroughItsAction) {
  int taps = 0;
  CheckRow row(QStringLiteral("valider"), QStringLiteral("Bulles d’aide"), QStringLiteral("Montre les bulles"), false,
               [&] { ++taps; });
  row.resize(320, row.minimumHeight());
  row.show();
  QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(row.box()->isOn());
}

TEST_F(ChoiceRowsTest, EffectTilePictureStaysWhiteInTheDark) {
  style(S::board, true);
  // The picture callback draws nothing, so the white pixel comes from the tile's own ground.
  EffectPresetTile tile([](QPainter&, QSizeF) {}, QStringLiteral("Encre"), false, [] {});
  tile.resize(100, 90);
  const QImage image = tile.grab().toImage();
  EXPECT_EQ(image.pixelColor(50, 30), QColor(Qt::white));
  EXPECT_EQ(tile.tip()->config().message, QStringLiteral("Encre"));
}

}  // namespace
}  // namespace quvrel::test
