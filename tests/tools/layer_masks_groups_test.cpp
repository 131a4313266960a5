// The layers panel's masks, groups and adjustments over a scripted editor: what the menus offer,
// which layer each entry acts on, what the group header writes back and what the adjustment
// section sends.
#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "fake_layers_editor.h"
#include "kit/buttons.h"
#include "kit/icon_button.h"
#include "kit/ink_colour_row.h"
#include "kit/menu_panel.h"
#include "kit/option_tile.h"
#include "kit/overlay.h"
#include "kit/popup_menu.h"
#include "kit/pressable_area.h"
#include "kit/slider_row.h"
#include "kit/value_slider.h"
#include "tools/layer_adjust_sheet.h"
#include "tools/layer_list.h"
#include "tools/layer_mask_menu.h"
#include "tools/layer_options.h"
#include "tools/layer_row.h"
#include "tools/layers_panel.h"

namespace quvrel::test {
namespace {

using F = FakeLayersEditor;

// Writes a menu as a list of its icons, with "|" for a separator and "(off)" behind a disabled
// entry, so that order and state are compared together.
QStringList iconsOf(const std::vector<MenuItem>& items) {
  QStringList out;
  for (const MenuItem& i : items) out << (i.separator ? QStringLiteral("|") : i.icon + (i.isEnabled() ? "" : "(off)"));
  return out;
}

TEST(LayerMaskMenu, EntriesFollowTheMaskAndActOnTheirLayer) {
  F editor;
  LayerInfo plain = F::layer(2, "B");
  LayerInfo masked = F::layer(3, "C");
  masked.hasMask = true;
  masked.maskShown = false;
  masked.paintingMask = true;
  struct Case {
    const char* name;
    LayerInfo layer;
    bool selection;
    QStringList icons;
    std::optional<bool> firstTicked;
  };
  // The mask decides which menu is built. Without one there are two ways to add it, the second
  // needing a selection. With one there are entries to paint on it, show it, apply it and remove
  // it.
  const Case cases[] = {
      {"no mask, no selection: from the selection is off", plain, false, {"pelure", "recadrer(off)"}, std::nullopt},
      {"no mask, a selection", plain, true, {"pelure", "recadrer"}, std::nullopt},
      {"a hidden mask painted on", masked, false, {"pinceau", "oeil", "|", "valider", "vider"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor.selection = c.selection;
    const auto items = layerMaskMenuItems(editor, c.layer);
    EXPECT_EQ(iconsOf(items), c.icons);
    // An entry that cannot be ticked has no value here, which is not the same as an unticked one
    // holding false.
    EXPECT_EQ(items[0].checked, c.firstTicked);
  }
  // The entry at index 1 is enabled only with a selection, so one is set before the menu is built.
  editor.selection = true;
  const auto add = layerMaskMenuItems(editor, plain);
  add[1].action();
  const auto items = layerMaskMenuItems(editor, masked);
  EXPECT_EQ(items[1].label, QStringLiteral("layer_mask_show"));
  EXPECT_TRUE(items.back().danger);
  // Separators carry no action, and calling an empty std::function would throw.
  for (const MenuItem& i : items)
    if (i.action) i.action();
  // The calls stand in the order of the menu. The mask is hidden and being painted on, so its two
  // switches send the opposite: painting 0 and shown 1. The first call comes from the other menu
  // and names layer 2, so each menu acts on the layer it was built for.
  EXPECT_EQ(editor.calls, QStringList({"addMask 2 1", "setPaintingMask 3 0", "setMaskShown 3 1", "applyMask 3",
                                       "removeMask 3"}));
}

// The list and the options tab share one editor and one window, as parts of the same panel. The
// window takes ownership of both through its layout. It is declared after the editor and therefore
// destroyed before it, so the widgets never outlive the editor they point to.
class MaskAndGroupPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.layerList = {F::layer(1, "A"), F::layer(2, "B", 7), F::layer(3, "C", 7), F::layer(4, "D")};
    // The hidden mask is on layer 2 while layer 4 is current, so an action sent to the wrong one
    // of the two shows up in the calls.
    editor.layerList[1].hasMask = true;
    editor.layerList[1].maskShown = false;
    editor.groups = {LayerGroup{.id = 7, .name = QStringLiteral("Décor"), .visible = true, .open = true}};
    editor.currentId = 4;
    window.resize(LayersPanel::kWidth, 900);
    auto* column = new QVBoxLayout(&window);
    list = new LayerList(&editor);
    column->addWidget(list);
    tab = new LayerOptionsTab(&editor);
    column->addWidget(tab);
    window.show();
    settle();
  }
  // The menu is not a child of the tab but lives in the window's overlay. The result is null while
  // there is no overlay or no menu in it.
  PopupMenu* menu() {
    Overlay* o = Overlay::find(&window);
    return o ? o->findChild<PopupMenu*>() : nullptr;
  }

  F editor;
  QWidget window;
  LayerList* list = nullptr;
  LayerOptionsTab* tab = nullptr;
};

TEST_F(MaskAndGroupPanel, AMaskThumbnailPaintsOnItsOwnLayerAndShowsItsState) {
  LayerMaskThumb* thumb = list->row(2)->maskThumb();
  ASSERT_TRUE(thumb->isVisible());
  EXPECT_FALSE(thumb->shown()) << "a hidden mask is drawn dimmed";
  EXPECT_FALSE(list->row(1)->maskThumb()->isVisible()) << "no mask, no thumbnail";
  QTest::mouseClick(thumb, Qt::LeftButton);
  // The second number switches painting on. The click does not select the row as well, since this
  // is the only call.
  EXPECT_EQ(editor.calls, QStringList({"setPaintingMask 2 1"})) << "the row's layer, not the current one";

  // After the reload the thumbnail wears the painting border; a layer gone does nothing.
  editor.layerList[1].paintingMask = true;
  list->refresh();
  EXPECT_TRUE(thumb->painting());
  editor.calls.clear();
  // The list is deliberately not refreshed, so the thumbnail is still there to be clicked. Its
  // handler has to look at the editor's entry at the time of the click.
  editor.layerList[1].hasMask = false;
  QTest::mouseClick(thumb, Qt::LeftButton);
  EXPECT_TRUE(editor.calls.isEmpty()) << "a mask that went is not painted on";
}

TEST_F(MaskAndGroupPanel, TheMaskTileOpensAndClosesTheMenuOfTheCurrentLayer) {
  OptionTile* tile = tab->tile(LayerTile::mask);
  // The current layer has no mask, yet the tile is enabled, because the menu is also where one is
  // added.
  ASSERT_TRUE(tile->isActionEnabled());
  QTest::mouseClick(tile, Qt::LeftButton);
  settle();
  EXPECT_TRUE(tab->maskMenuOpen());
  ASSERT_NE(menu(), nullptr);
  tab->toggleMaskMenu();
  // Opening and closing are each given time to finish before the state is read.
  settle();
  EXPECT_FALSE(tab->maskMenuOpen()) << "a second tap closes it";
}

TEST_F(MaskAndGroupPanel, TheGroupHeaderWritesTheWholeEntryWithOneFieldFlipped) {
  // Layer 3 is the topmost member of group 7, so the header is found under its id.
  LayerGroupHeader* header = list->header(3);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->layerCount(), 2);
  EXPECT_EQ(header->eye()->options().icon, QStringLiteral("oeil"));
  EXPECT_EQ(header->fold()->options().icon, QStringLiteral("chevronBas"));
  QTest::mouseClick(header->eye(), Qt::LeftButton);
  QTest::mouseClick(header->fold(), Qt::LeftButton);
  QTest::mouseClick(header->dissolve(), Qt::LeftButton);
  // The numbers after the name are visible and open. The second call has visible back at 1 because
  // the first was only recorded: each click starts from the entry as it was and flips its own
  // field.
  EXPECT_EQ(editor.calls, QStringList({"updateGroup 7 Décor 0 1", "updateGroup 7 Décor 1 0", "dissolveGroup 7"}));

  editor.groups[0].visible = false;
  // The change was made behind the header's back, so it needs a refresh to show the other icon and
  // label. The same header widget is used again.
  list->refresh();
  EXPECT_EQ(header->eye()->options().icon, QStringLiteral("oeilOff"));
  EXPECT_EQ(header->eye()->options().label, QStringLiteral("Calque masqué"));
  editor.calls.clear();
  QTest::mouseClick(tab->tile(LayerTile::group), Qt::LeftButton);
  // Unlike the header's commands, this one carries no id.
  EXPECT_EQ(editor.calls, QStringList({"toggleGroupMembership"}));
}

// A sheet over a single layer, in a window tall enough for all its sliders. The stretch below
// takes the spare height, so unfolding the body does not spread the rows apart.
class AdjustSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.layerList = {F::layer(1, "A")};
    editor.currentId = 1;
    window.resize(LayersPanel::kWidth, 1000);
    auto* column = new QVBoxLayout(&window);
    sheet = new LayerAdjustSheet(&editor);
    column->addWidget(sheet);
    column->addStretch(1);
    window.show();
    settle();
  }
  F editor;
  QWidget window;
  LayerAdjustSheet* sheet = nullptr;
};

TEST_F(AdjustSheetTest, NeutralAtFirstThenEachChangeSendsTheWholeRecord) {
  EXPECT_FALSE(sheet->body()->isVisible()) << "folded at first";
  QTest::mouseClick(sheet->header(), Qt::LeftButton);
  settle();
  ASSERT_TRUE(sheet->body()->isVisible());
  // A slider's position runs from 0 to 1 whatever its range. Hue goes from −180 to 180, so its
  // neutral 0 lies at 0.5, while the threshold starts at 0 and is neutral at position 0.
  EXPECT_DOUBLE_EQ(sheet->slider(0)->slider()->value(), 0.5) << "hue in the middle";
  EXPECT_DOUBLE_EQ(sheet->slider(1)->slider()->value(), 0.5) << "brightness in the middle";
  EXPECT_DOUBLE_EQ(sheet->slider(7)->slider()->value(), 0.0) << "threshold at its start";
  EXPECT_EQ(sheet->slider(9)->label(), QStringLiteral("Décalage X"));
  EXPECT_EQ(sheet->slider(9)->valueText(), QStringLiteral("0 px"));
  // With no change pending there is nothing to cancel or apply.
  EXPECT_FALSE(sheet->cancelButton()->isActionEnabled());
  EXPECT_FALSE(sheet->applyButton()->isButtonEnabled());

  // The hue dragged to its left end.
  ValueSlider* hue = sheet->slider(0)->slider();
  QTest::mousePress(hue, Qt::LeftButton, {}, QPoint(hue->width() / 2, hue->height() / 2));
  // The pointer goes 50 pixels past the left edge, so the position is clamped to exactly 0 and the
  // hue to exactly −180, with no rounding from pixels.
  QTest::mouseMove(hue, QPoint(-50, hue->height() / 2));
  QTest::mouseRelease(hue, Qt::LeftButton, {}, QPoint(-50, hue->height() / 2));
  ASSERT_FALSE(editor.previews.isEmpty());
  EXPECT_DOUBLE_EQ(editor.previews.last().hue, -180);
  // The colour is held as a signed number, in which opaque black is negative, hence the cast.
  EXPECT_EQ(editor.previews.last().outlineColour, qint32(0xFF000000u)) << "the rest neutral";
  // The preview was only recorded, so the test makes it the pending record itself. After the
  // refresh the sheet shows its values and enables both buttons.
  editor.pending = editor.previews.last();
  sheet->refresh();
  EXPECT_EQ(sheet->slider(0)->valueText(), QStringLiteral("-180°"));
  EXPECT_TRUE(sheet->cancelButton()->isActionEnabled());
  EXPECT_TRUE(sheet->applyButton()->isButtonEnabled());

  // The outline takes the current colour; the check inverts; the values shown go with each.
  QTest::mouseClick(sheet->outlineColourRow()->button(), Qt::LeftButton);
  EXPECT_EQ(quint32(editor.previews.last().outlineColour), 0xFF112233u);
  // The hue survives the change of outline, so a new record starts from the pending one and not
  // from neutral values.
  EXPECT_DOUBLE_EQ(editor.previews.last().hue, -180);
  QTest::mouseClick(sheet->invertRow(), Qt::LeftButton);
  EXPECT_TRUE(editor.previews.last().invert);
  editor.calls.clear();
  QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
  QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
  // Both buttons call the editor without values, since the pending record is already on the
  // editor's side.
  EXPECT_EQ(editor.calls, QStringList({"applyLayerAdjust", "cancelLayerAdjust"}));
}

TEST(AdjustSliders, RangesAndTexts) {
  const struct {
    int row;
    double value;
    double position;
    // Each case ties a value to its position and its text. The text is rounded but the value is
    // not: 127.5 reads "128" and still sits at exactly 0.5, and 2.4 reads "2 px" at position 0.08.
    const char* text;
  } cases[] = {{0, -180, 0, "-180°"}, {0, 0, 0.5, "0°"},    {4, 30, 1, "30 px"},
               {7, 127.5, 0.5, "128"}, {10, -50, 0, "-50 px"}, {11, 2.4, 0.08, "2 px"}};
  // The conversion is checked in both directions, so a slider set from a value gives the same
  // value back within rounding error.
  for (const auto& c : cases) {
    const AdjustSlider& s = adjustSliders()[std::size_t(c.row)];
    SCOPED_TRACE(s.key);
    EXPECT_NEAR(adjustSliderPosition(s, c.value), c.position, 1e-9);
    EXPECT_NEAR(adjustSliderValue(s, c.position), c.value, 1e-9);
    EXPECT_EQ(adjustValueText(s, c.value), QString::fromUtf8(c.text));
  }
}

}  // namespace
}  // namespace quvrel::test
