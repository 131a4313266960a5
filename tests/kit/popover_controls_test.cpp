/*
 * Checks the small controls used in popovers, tips and forms. Much of the expected behaviour is
 * arithmetic on sizes, colours and rectangles that the controls expose through static functions or
 * accessors, so most tests compare numbers and only the pill test reads a drawn pixel. Tests that
 * change a control, such as its error, style, selection or scroll value, do so on one live widget
 * and then measure it again. Reduced motion is a shared setting, so the test that turns it on also
 * turns it off.
 */
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "core/fonts.h"
#include "kit/add_page_tile.h"
#include "kit/choice_rows.h"
#include "kit/circle_icon_button.h"
#include "kit/hover_tip_card.h"
#include "kit/image_box.h"
#include "kit/info_row.h"
#include "kit/labelled_field.h"
#include "kit/pill_button.h"
#include "kit/popover_panel.h"
#include "kit/themed_scroll_bar.h"
#include "kit/theme.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

class PopoverControlsTest : public KitTest {};

TEST_F(PopoverControlsTest, ShortcutKeys) {
  // A plus separates keys unless it is the key itself, alone or after a separating plus. A single
  // plus left behind a key, as in "A+", is dropped. An empty text gives a list with one empty key,
  // not an empty list.
  struct Case {
    const char* shortcut;
    QStringList keys;
  } cases[] = {
      {"Ctrl+Shift+Z", {"Ctrl", "Shift", "Z"}},
      {"Ctrl++", {"Ctrl", "+"}},
      {"Ctrl+Shift++", {"Ctrl", "Shift", "+"}},
      {"+", {"+"}},
      {"F2", {"F2"}},
      {"A+", {"A"}},
      {"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(shortcutKeys(QString::fromLatin1(c.shortcut)), c.keys) << c.shortcut;
}

TEST_F(PopoverControlsTest, AHoverTipCardWithoutAShortcutHasNoKeyCapsAndNoGap) {
  HoverTipCard plain(QStringLiteral("Pinceau"));
  // An empty shortcut must measure like none at all, although shortcutKeys gives one empty key for
  // it.
  HoverTipCard empty(QStringLiteral("Pinceau"), QString());
  HoverTipCard keyed(QStringLiteral("Pinceau"), QStringLiteral("B"));
  EXPECT_TRUE(plain.currentLayout().keyCaps.empty());
  EXPECT_EQ(empty.sizeHint(), plain.sizeHint());
  ASSERT_EQ(keyed.currentLayout().keyCaps.size(), 1u);
  // The key cap comes 10 after the label.
  const TipBubbleLayout l = keyed.currentLayout();
  EXPECT_DOUBLE_EQ(l.keyCaps[0].left(), l.message.right() + 10);
  // The card is at most 280 wide inside its inset.
  HoverTipCard wordy(QString(QStringLiteral("un mot ")).repeated(40), {}, QString(QStringLiteral("et un autre ")).repeated(30));
  // The 280 applies to the content alone. The padding depends on the window style, and the sum is
  // rounded up because a size hint is in whole pixels.
  const QMarginsF pad = tipBubblePadding(currentWindowStyle());
  EXPECT_LE(wordy.sizeHint().width(), std::ceil(280 + pad.left() + pad.right()));
}

TEST_F(PopoverControlsTest, AHoveredPillIsInkOverTheBackgroundAndOpaque) {
  const AppPalette& p = AppPalette::current();
  // The face is this blend worked out in advance, not a translucent ink, which is why its alpha is
  // 255. With a background of 1 and an ink of 0, a hovered channel would be 0.12 × 0 + 0.88 × 1 =
  // 0.88.
  const auto mix = [&](double a, double ink, double bg) { return a * ink + (1 - a) * bg; };
  for (bool hovered : {false, true}) {
    SCOPED_TRACE(hovered ? "hovered" : "idle");
    const double a = hovered ? 0.12 : 0.05;
    const QColor fill = pillButtonFill(hovered);
    EXPECT_EQ(fill.alpha(), 255);
    // The tolerance is one step of an 8-bit channel.
    EXPECT_NEAR(fill.redF(), mix(a, p.ink.redF(), p.background.redF()), 1.0 / 255);
    EXPECT_NEAR(fill.greenF(), mix(a, p.ink.greenF(), p.background.greenF()), 1.0 / 255);
    EXPECT_NEAR(fill.blueF(), mix(a, p.ink.blueF(), p.background.blueF()), 1.0 / 255);
  }
  // Drawn: the middle of a hovered pill's face shows that fill.
  PillButton pill(QStringLiteral(""), {}, [] {});
  pill.resize(80, PillButton::kHeight);
  pill.show();
  sendEnter(&pill);
  const QImage image = pill.grab().toImage();
  EXPECT_EQ(image.pixelColor(40, 17).rgb(), pillButtonFill(true).rgb());
}

TEST_F(PopoverControlsTest, AddPageTileFollowsThePageShape) {
  // The height is fixed at 230 and the width follows the page: 230 × 210 / 297 = 162.63 for A4
  // portrait. A page without height has no ratio to divide by and gets a square.
  struct Case {
    const char* name;
    QSizeF page;
    double width;
  } cases[] = {{"A4 portrait", {210, 297}, 162.6262626}, {"A4 landscape", {297, 210}, 325.2857142},
               {"square", {100, 100}, 230}, {"no height", {210, 0}, 230}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddPageTile tile(c.page, QStringLiteral("Ajouter une page"), [] {});
    EXPECT_NEAR(tile.tileSize().width(), c.width, 1e-6);
    EXPECT_DOUBLE_EQ(tile.tileSize().height(), 230);
    // The widget itself is a whole number of pixels wide, rounded up so that the tile fits: 163
    // for 162.63.
    EXPECT_EQ(tile.width(), int(std::ceil(c.width)));
  }
}

TEST_F(PopoverControlsTest, CircleIconButtonLooks) {
  const AppPalette& p = AppPalette::current();
  // Hovering changes the fill and nothing else. Selection changes the fill, drops the border and
  // recolours the icon, while the shadow is the same in all four states.
  struct Case {
    bool hovered, selected;
    QColor fill;
    bool bordered;
    QColor icon;
  } cases[] = {{false, false, p.surface, true, p.inkSoft},
               {true, false, p.hover, true, p.inkSoft},
               {false, true, p.accent, false, p.onAccent},
               {true, true, p.accentStrong, false, p.onAccent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hovered ? "hovered " : "") + (c.selected ? "selected" : "plain"));
    // Both looks are static functions of the state, so no widget has to be built or hovered.
    const BoxDecoration d = CircleIconButton::discLook(c.hovered, c.selected);
    EXPECT_EQ(d.fill, c.fill);
    EXPECT_EQ(!d.border.isNone(), c.bordered);
    EXPECT_EQ(d.shadows, softShadow());
    EXPECT_EQ(CircleIconButton::iconColour(c.selected), c.icon);
  }
}

TEST_F(PopoverControlsTest, PopoverPanelGrowsInAboutItsOriginAndKeepsToItsMaximumHeight) {
  EXPECT_DOUBLE_EQ(PopoverPanel::easedAt(0), 0);
  EXPECT_DOUBLE_EQ(PopoverPanel::easedAt(1), 1);
  EXPECT_GT(PopoverPanel::easedAt(0.5), 0.5);  // eases out
  EXPECT_DOUBLE_EQ(PopoverPanel::scaleAt(0), 0.96);
  EXPECT_DOUBLE_EQ(PopoverPanel::scaleAt(1), 1.0);

  auto* content = new QWidget;
  content->setFixedHeight(400);
  // The options are width, padding, maximum height and the alignment that sets the origin. The
  // maximum includes the padding: content 400 high still gives a panel of 150.
  PopoverPanel limited(content, {240, 6, 150.0, Qt::AlignTop | Qt::AlignHCenter});
  EXPECT_EQ(limited.sizeHint(), QSize(240, 150));
  auto* small = new QWidget;
  small->setFixedHeight(60);
  PopoverPanel free(small, {300, 6, std::nullopt, Qt::AlignTop | Qt::AlignHCenter});
  // Without a maximum the panel is as high as its content plus padding on both sides: 60 + 2 × 6 =
  // 72.
  EXPECT_EQ(free.sizeHint(), QSize(300, 72));
  free.resize(free.sizeHint());
  // Top and horizontal centre put the origin at half of 300 on the upper edge.
  EXPECT_EQ(free.originPoint(), QPointF(150, 0));

  free.show();
  // No events are processed after show(), so the animation has not advanced yet.
  EXPECT_DOUBLE_EQ(free.progress(), 0);  // just shown: fading in
  free.hide();
  KitSettings::instance().setReducedMotion(true);
  free.show();
  EXPECT_DOUBLE_EQ(free.progress(), 1);  // without motion it stands at once
  // The settings object is shared, so motion goes back on for whatever runs next.
  KitSettings::instance().setReducedMotion(false);
}

TEST_F(PopoverControlsTest, FittedImageRects) {
  // For the 200 × 200 image, contain takes the smaller scale, 50 / 200, giving 50 × 50 with 25
  // free on the left. Cover takes the larger, 100 / 200, giving 100 × 100, which overhangs the box
  // by 25 above and below. An empty image gives an empty rectangle.
  const QRectF box(0, 0, 100, 50);
  struct Case {
    const char* name;
    QSizeF image;
    ImageFit fit;
    Qt::Alignment align;
    QRectF expected;
  } cases[] = {
      {"contain, centred", {200, 200}, ImageFit::contain, Qt::AlignCenter, {25, 0, 50, 50}},
      {"contain, left", {200, 200}, ImageFit::contain, Qt::AlignLeft | Qt::AlignVCenter, {0, 0, 50, 50}},
      {"cover", {200, 200}, ImageFit::cover, Qt::AlignCenter, {0, -25, 100, 100}},
      {"fill", {10, 30}, ImageFit::fill, Qt::AlignCenter, {0, 0, 100, 50}},
      {"none, bottom right", {20, 10}, ImageFit::none, Qt::AlignRight | Qt::AlignBottom, {80, 40, 20, 10}},
      {"empty image", {0, 0}, ImageFit::contain, Qt::AlignCenter, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fittedImageRect(c.image, box, c.fit, c.align), c.expected) << c.name;
}

TEST_F(PopoverControlsTest, InfoRowTextsStartAt34AndItsHeightFollowsTheWidth) {
  EXPECT_DOUBLE_EQ(InfoRow::kTextLeft, 34);
  InfoRow row(QStringLiteral("nuage"), QStringLiteral("Synchronisé"),
              QStringLiteral("Vos planches sont copiées dans le nuage après chaque enregistrement, sans rien demander."));
  // The narrower row wraps its description onto more lines.
  EXPECT_GT(row.heightForWidth(200), row.heightForWidth(800));
}

TEST_F(PopoverControlsTest, ALabelledFieldShowsItsErrorOnlyWhenItHasOne) {
  LabelledField field(QStringLiteral("Titre"), QStringLiteral("120 caractères au plus"), new QWidget);
  field.resize(300, 200);
  const int without = field.heightForWidth(300);
  field.setError(QStringLiteral("Un titre, s’il vous plaît"));
  EXPECT_GT(field.heightForWidth(300), without);
  // Clearing the error must give back the exact earlier height: no room stays reserved for the
  // message.
  field.setError({});
  EXPECT_EQ(field.heightForWidth(300), without);
}

TEST_F(PopoverControlsTest, ToggleChipsChangeSelectionInPlaceAndResizeWithTheStyle) {
  // The size comparison needs the real faces. Without them both styles could fall back to the same
  // font and the chip might not change size.
  registerBundledFonts();
  ToggleChip chip(QStringLiteral("Toutes les 10 min"), {}, false, [] {});
  const QSize board = chip.size();  // the board style writes chips in a monospaced face
  style(WindowStyle::tone);
  EXPECT_NE(chip.size(), board);
  chip.setSelected(true);
  EXPECT_TRUE(chip.isSelected());
}

TEST_F(PopoverControlsTest, TheScrollBarsThumbStandsForTheShownPart) {
  ThemedScrollBar bar(Qt::Vertical);
  bar.resize(ThemedScrollBar::kThickness, 204);
  // The range is the distance that can be scrolled, not the length of the content, which is range
  // plus page: 300 + 100 = 400.
  bar.setRange(0, 300);
  bar.setPageStep(100);
  const QRectF top = bar.thumbRect();
  // The thumb keeps 2 clear at each end, so 204 leaves a track of 200, and 100 of 400 shown makes
  // the thumb 50 long.
  EXPECT_NEAR(top.height(), 200.0 * 100 / 400, 1e-9);
  EXPECT_DOUBLE_EQ(top.top(), 2);
  bar.setValue(300);
  // At the end of the range the thumb spans 152 to 202.
  EXPECT_DOUBLE_EQ(bar.thumbRect().bottom(), 202);
}

}  // namespace
}  // namespace quvrel::test
