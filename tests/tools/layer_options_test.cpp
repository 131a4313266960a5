// The options tab over a scripted editor: the tiles' enabled states, the rename rules, the
// opacity and the kept-lines width that reach the editor once, at the end of a drag, and the
// blend menu.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core_test_util.h"
#include "fake_layers_editor.h"
#include "kit/menu_panel.h"
#include "kit/option_tile.h"
#include "kit/overlay.h"
#include "kit/pill_button.h"
#include "kit/popup_menu.h"
#include "kit/slider_row.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/value_slider.h"
#include "tools/layer_options.h"
#include "tools/layers_panel.h"

namespace quvrel::test {
namespace {

using F = FakeLayersEditor;

// Takes the layer by value, so the changed copy can stand directly in a table of cases.
LayerInfo locked(LayerInfo l) {
  l.locked = true;
  return l;
}
LayerInfo hidden(LayerInfo l) {
  l.visible = false;
  return l;
}

// The tiles are computed from the list of layers, the current one and two facts about its
// surroundings, without a widget. Each case names only the tiles that must be disabled, and the
// loop then expects all the others to be enabled.
TEST(LayerOptionTiles, EnabledByTheLayersPlaceAndLocks) {
  struct Case {
    const char* name;
    QList<LayerInfo> layers;  // bottom first
    int current;              // engine index
    bool canClip;
    std::set<LayerTile> disabled;
  };
  using T = LayerTile;
  const QList<LayerInfo> three{F::layer(1, "A"), F::layer(2, "B"), F::layer(3, "C")};
  // Merging down needs a layer beneath, and neither of the two may be locked, though the lower one
  // may be hidden. Merging the visible layers needs at least two that are both visible and
  // unlocked: with three layers and one locked it is still possible, with two it is not. Removing
  // is refused for a locked layer and for the last one left.
  const Case cases[] = {
      {"the bottom layer", three, 0, false, {T::mergeDown, T::down, T::clip}},
      {"the bottom layer, already clipped", three, 0, true, {T::mergeDown, T::down}},
      {"the top layer", three, 2, true, {T::up}},
      {"in the middle", three, 1, true, {}},
      {"right above a locked layer", {F::layer(1, "A"), locked(F::layer(2, "B")), F::layer(3, "C")}, 2, true,
       {T::up, T::mergeDown}},
      {"a locked layer: its lock stays enabled", {F::layer(1, "A"), locked(F::layer(2, "B")), F::layer(3, "C")}, 1, true,
       {T::mergeDown, T::clear, T::remove}},
      {"the only layer", {F::layer(1, "A")}, 0, false, {T::mergeDown, T::mergeVisible, T::up, T::down, T::clip, T::remove}},
      {"one visible layer of two", {hidden(F::layer(1, "A")), F::layer(2, "B")}, 1, true, {T::mergeVisible, T::up}},
      {"two visible, one locked", {locked(F::layer(1, "A")), F::layer(2, "B")}, 1, true,
       {T::mergeVisible, T::mergeDown, T::up}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tiles = layerOptionTiles(c.layers, c.layers[c.current], c.canClip, std::nullopt, UiText());
    const std::set<LayerTile>& disabled = c.disabled;
    for (int k = 0; k < kLayerTileCount; ++k) {
      // The tiles come back in the order of the enum, which is what allows a tile to be used as an
      // index into the result further down.
      EXPECT_EQ(tiles[std::size_t(k)].tile, LayerTile(k));
      EXPECT_EQ(tiles[std::size_t(k)].enabled, !disabled.count(LayerTile(k))) << "tile " << k << " "
                                                                              << tiles[std::size_t(k)].label.toStdString();
    }
    EXPECT_EQ(tiles[std::size_t(T::lock)].on, c.layers[c.current].locked);
    EXPECT_EQ(tiles[std::size_t(T::lock)].icon, c.layers[c.current].locked ? "verrou" : "verrouOuvert");
    EXPECT_TRUE(tiles[std::size_t(T::remove)].danger);
  }

  // The group tile has three labels. Without a group below it makes a new one, with one it enters
  // that group, and a layer already in a group leaves it, even when a group below is passed as
  // well.
  LayerGroup below;
  below.id = 4;
  below.name = QStringLiteral("Décor");
  LayerInfo inGroup = F::layer(2, "B", 4);
  EXPECT_EQ(layerOptionTiles(three, three[1], true, std::nullopt, UiText())[std::size_t(T::group)].label, "Nouveau groupe");
  EXPECT_EQ(layerOptionTiles(three, three[1], true, below, UiText())[std::size_t(T::group)].label, "Entrer dans « Décor »");
  const auto grouped = layerOptionTiles({three[0], inGroup, three[2]}, inGroup, true, below, UiText());
  EXPECT_EQ(grouped[std::size_t(T::group)].label, "Sortir du groupe");
  EXPECT_TRUE(grouped[std::size_t(T::group)].on);
}

TEST(LayerOptionTiles, TheLineWidthSliderSpansOneToSixtyPixels) {
  const struct {
    double width, value;
  } cases[] = {{60, 1}, {1, 0}, {0.4, 0}, {30.5, 0.5}, {200, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(lineWidthSliderValue(c.width), c.value) << c.width;
  EXPECT_DOUBLE_EQ(lineWidthOfSlider(0), 1);
  EXPECT_DOUBLE_EQ(lineWidthOfSlider(1), 60);
}

// The tab stands alone in a window with the top layer C, id 3, current. Tests change the editor's
// entries directly and then call refresh() to have the tab take them up.
class LayerOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.layerList = {F::layer(1, "A"), F::layer(2, "B"), F::layer(3, "C")};
    editor.currentId = 3;
    window.resize(400, 700);
    auto* column = new QVBoxLayout(&window);
    tab = new LayerOptionsTab(&editor);
    column->addWidget(tab);
    window.show();
    settle();
  }
  QLineEdit* field() const { return qobject_cast<QLineEdit*>(tab->renameField()->editor()); }
  void refresh() {
    tab->refresh();
    settle();
  }
  // A drag across a slider from `from` to `to` (fractions of its width), in steps.
  static void drag(ValueSlider* slider, double from, double to, const std::function<void()>& midway = {}) {
    const int y = slider->height() / 2;
    const auto at = [&](double f) { return QPoint(int(f * slider->width()), y); };
    QTest::mousePress(slider, Qt::LeftButton, {}, at(from));
    // Four equal moves, with the callback after the second, when the button is still down. From
    // 0.9 to 0.3 that is at 0.6.
    for (int i = 1; i <= 4; ++i) {
      QTest::mouseMove(slider, at(from + (to - from) * i / 4.0));
      if (i == 2 && midway) midway();
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at(to));
  }
  PopupMenu* menu() {
    // The popup is a child of the window's overlay, so it is searched for there. Null means that
    // no menu exists.
    Overlay* o = Overlay::find(&window);
    return o ? o->findChild<PopupMenu*>() : nullptr;
  }

  F editor;
  QWidget window;
  LayerOptionsTab* tab = nullptr;
};

TEST_F(LayerOptionsTest, RenameIsTrimmedABlankNameComesBackAndTheSameNameSendsNothing) {
  struct Case {
    const char* typed;
    const char* sent;    // none: no call
    const char* field;   // the field afterwards
  };
  // A name is trimmed before it is compared, so " C " counts as unchanged. A blank one is refused
  // and the old name returns to the field. Tags are kept as ordinary characters.
  const Case cases[] = {
      {"  Encrage  ", "Encrage", "Encrage"},
      {"   ", nullptr, "C"},
      {"C", nullptr, "C"},
      {" C ", nullptr, "C"},
      {"<b>x</b>", "<b>x</b>", "<b>x</b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    editor.updates.clear();
    refresh();
    // The renames are only recorded and the entry keeps its name, so every case starts from C
    // again.
    ASSERT_EQ(field()->text(), QStringLiteral("C"));
    field()->setFocus();
    // With everything selected, the typed text replaces the old name instead of being added to it.
    field()->selectAll();
    QTest::keyClicks(field(), QString::fromUtf8(c.typed));
    QTest::keyClick(field(), Qt::Key_Return);
    if (c.sent) {
      ASSERT_EQ(editor.updates.size(), 1);
      EXPECT_EQ(editor.updates[0].name, QString::fromUtf8(c.sent));
      EXPECT_EQ(editor.updates[0].id, 3u);
    } else {
      EXPECT_TRUE(editor.updates.isEmpty());
    }
    EXPECT_EQ(field()->text(), QString::fromUtf8(c.field));
    field()->clearFocus();
    // After an accepted rename the field still holds the typed name. It is put back by hand so
    // that the next case begins with the layer's own name.
    field()->setText(QStringLiteral("C"));
  }

  // The text belongs to the layer it was filled for: after a change of current layer that the
  // tab has not seen yet, nothing is sent.
  editor.updates.clear();
  editor.currentId = 2;
  // The tab is still filled for layer 3 while the editor already has layer 2 as its current one.
  // Sending the text now would give one layer the name meant for another.
  tab->commitRename(QStringLiteral("Autre"));
  EXPECT_TRUE(editor.updates.isEmpty());
  refresh();
  EXPECT_EQ(field()->text(), QStringLiteral("B")) << "another layer refills the field";
}

TEST_F(LayerOptionsTest, OnlyTheEndOfAnOpacityDragReachesTheEditor) {
  ValueSlider* slider = tab->opacityRow()->slider();
  // The callback runs in the middle of the drag. An ASSERT that fails inside it leaves only the
  // callback, and the checks after the drag still run.
  drag(slider, 0.9, 0.3, [&] {
    EXPECT_TRUE(editor.updates.isEmpty()) << "nothing while the drag lasts";
    ASSERT_TRUE(tab->opacityDrag());
    // The editor's changes during the drag leave it alone.
    editor.notify();
    refresh();
    // The entry still has its old opacity at this point. A refresh that read it would pull the
    // handle away from the pointer, so the value being dragged has to win, in the slider and in
    // its text.
    EXPECT_NEAR(tab->opacityRow()->slider()->value(), *tab->opacityDrag(), 1e-9);
    EXPECT_EQ(tab->opacityRow()->valueText(), QString::number(std::lround(*tab->opacityDrag() * 100)) + " %");
  });
  // The release sends a single update, however many moves came before it.
  ASSERT_EQ(editor.updates.size(), 1);
  // Pointer positions are whole pixels, so the value reached is only close to 0.3.
  EXPECT_NEAR(editor.updates[0].opacity, 0.3, 0.02);
  // Once the drag has ended the row follows the editor's entry again.
  EXPECT_FALSE(tab->opacityDrag());
  EXPECT_EQ(editor.updates[0].name, QStringLiteral("C")) << "the rest of the entry as it was";
}

TEST_F(LayerOptionsTest, KeptLinesShowTheirCountAndRedrawOnceAtTheWidthsDragEnd) {
  EXPECT_FALSE(tab->linesBlock()->isVisible()) << "no block while the layer keeps no lines";
  // Two texts are needed for the caption: the singular is used for exactly one line, and the
  // other, with the number put in for {n}, also serves for zero.
  editor.uiTexts = UiText(QStringLiteral("en"), {},
                          {{"layer_lines_one", "1 line kept"}, {"layer_lines_kept", "{n} lines kept"}});
  editor.layerList[2].lines = true;
  // The largest width the slider can show, so its handle stands at the right end.
  editor.layerList[2].lineWidth = 60;
  refresh();
  EXPECT_TRUE(tab->linesBlock()->isVisible());
  EXPECT_EQ(tab->linesCaption()->text(), QStringLiteral("0 lines kept"));
  EXPECT_DOUBLE_EQ(tab->lineWidthRow()->slider()->value(), 1.0);
  EXPECT_EQ(tab->lineWidthRow()->valueText(), QStringLiteral("60 px"));
  editor.layerList[2].lineCount = 1;
  // Below the slider's smallest width of 1. The handle stops at 0, but the text rounds the real
  // width and reads "0 px".
  editor.layerList[2].lineWidth = 0.4f;
  refresh();
  EXPECT_EQ(tab->linesCaption()->text(), QStringLiteral("1 line kept"));
  EXPECT_DOUBLE_EQ(tab->lineWidthRow()->slider()->value(), 0.0);
  EXPECT_EQ(tab->lineWidthRow()->valueText(), QStringLiteral("0 px"));

  editor.calls.clear();
  // Only the release may redraw, so the whole drag leads to one call.
  drag(tab->lineWidthRow()->slider(), 0.1, 0.5);
  ASSERT_EQ(editor.calls.size(), 1) << editor.calls.join(", ").toStdString();
  // The call lists the colour and then the width, with "-" for the one that is not to change. The
  // slider leaves the colour alone.
  EXPECT_TRUE(editor.calls[0].startsWith(QStringLiteral("redrawLines - "))) << editor.calls[0].toStdString();
  const double width = editor.calls[0].section(' ', 2).toDouble();
  // Half of the slider's way is 0.5 · 59 + 1 = 30.5 pixels. The tolerance of one pixel covers the
  // rounding of the pointer position.
  EXPECT_NEAR(width, 0.5 * 59 + 1, 1.0);

  editor.calls.clear();
  QTest::mouseClick(tab->inkButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls, QStringList({"redrawLines ff112233 -"})) << "the current colour, the width as it is";
}

TEST_F(LayerOptionsTest, TheBlendMenuTicksTheModeAndWritesEvenTheTickedOne) {
  editor.layerList[2].blend = QStringLiteral("multiply");
  refresh();
  tab->toggleBlendMenu();
  ASSERT_NE(menu(), nullptr);
  EXPECT_TRUE(tab->blendMenuOpen());
  // The reference points into the open menu, so it is used up before the keys below close it.
  const std::vector<MenuItem>& items = menu()->panel()->items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].label, QStringLiteral("Normal"));
  EXPECT_EQ(items[1].label, QStringLiteral("multiply"));
  EXPECT_EQ(items[2].label, QStringLiteral("color-dodge")) << "no text for the key: the mode itself";
  EXPECT_EQ(items[0].checked, std::optional<bool>(false));
  EXPECT_EQ(items[1].checked, std::optional<bool>(true));

  // Nothing is highlighted at first, even though an entry is ticked. The first press goes to the
  // first entry and the second to "multiply".
  QTest::keyClick(menu(), Qt::Key_Down);
  QTest::keyClick(menu(), Qt::Key_Down);
  QTest::keyClick(menu(), Qt::Key_Return);
  settle();
  EXPECT_FALSE(tab->blendMenuOpen()) << "a choice closes the menu";
  ASSERT_EQ(editor.updates.size(), 1);
  // The chosen mode is the one the layer already has. It is written all the same, unlike an
  // unchanged name in the rename field.
  EXPECT_EQ(editor.updates[0].blend, QStringLiteral("multiply"));

  // A second toggle closes it; a change of current layer closes it too.
  tab->toggleBlendMenu();
  ASSERT_TRUE(tab->blendMenuOpen());
  tab->toggleBlendMenu();
  EXPECT_FALSE(tab->blendMenuOpen());
  tab->toggleBlendMenu();
  editor.currentId = 1;
  // The ticks belong to the layer the menu was opened for, so it must not stay open over another
  // one.
  refresh();
  EXPECT_FALSE(tab->blendMenuOpen());
  // The popup is really gone from the overlay and not merely hidden.
  EXPECT_EQ(menu(), nullptr);
}

TEST_F(LayerOptionsTest, TilesSendTheirCommandsAndDisabledOnesDoNothing) {
  // A layer with nothing beneath it gives a disabled tile to click, while the commands in the
  // table below all stay possible: there are three visible layers and none is locked.
  editor.currentId = 1;  // the bottom layer
  refresh();
  EXPECT_FALSE(tab->tile(LayerTile::mergeDown)->isActionEnabled());
  EXPECT_EQ(tab->tile(LayerTile::mergeDown)->face().label, QStringLiteral("Fusionner vers le bas"));
  QTest::mouseClick(tab->tile(LayerTile::mergeDown), Qt::LeftButton);
  EXPECT_TRUE(editor.calls.isEmpty());
  const struct {
    LayerTile tile;
    const char* call;
  } cases[] = {{LayerTile::duplicate, "duplicateLayer"},  {LayerTile::up, "moveCurrentLayerBy 1"},
               {LayerTile::lines, "toggleKeepsLines"},    {LayerTile::clear, "clearLayer"},
               {LayerTile::remove, "removeLayer"},        {LayerTile::mergeVisible, "mergeVisible"},
               {LayerTile::group, "toggleGroupMembership"}};
  for (const auto& c : cases) {
    // Cleared before each click, so the comparison also shows that a tile sends its own command
    // and nothing else.
    editor.calls.clear();
    QTest::mouseClick(tab->tile(c.tile), Qt::LeftButton);
    EXPECT_EQ(editor.calls, QStringList({c.call}));
  }
  editor.updates.clear();
  // The sketch tile has no command of its own. It sends the whole entry with this one flag turned
  // on, and so the lock is checked to be unchanged.
  QTest::mouseClick(tab->tile(LayerTile::sketch), Qt::LeftButton);
  ASSERT_EQ(editor.updates.size(), 1);
  EXPECT_TRUE(editor.updates[0].sketch);
  EXPECT_FALSE(editor.updates[0].locked);
}

}  // namespace
}  // namespace quvrel::test
