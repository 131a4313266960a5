/*
 * Checks the theme: identifiers, palettes, the saved appearance and the decorations, sizes and
 * text styles derived from them. Most helpers take no style and read the current one, so tests
 * call style() first and ask afterwards; an explicit style argument overrides it. Expected colours
 * come from a palette built apart from the current one or from literal hex values. Appearance
 * changes go through setAppearance, which merges, announces and saves.
 */
#include <QSignalSpy>

#include <cmath>

#include "kit/theme.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using S = WindowStyle;
// The loops that must hold for every style run over this list, so a new style has to be added here
// to be covered.
constexpr S kAllStyles[] = {S::board, S::ink, S::tone, S::balloon, S::inkBoard, S::inkBalloon};

class ThemeTest : public KitTest {};

TEST_F(ThemeTest, StyleAndHoverIdentifiersRoundTripAndUnknownOnesFallBack) {
  struct Case {
    S style;
    const char* id;
    const char* key;
  } cases[] = {{S::board, "board", "style_board"},       {S::ink, "ink", "style_ink"},
               {S::tone, "tone", "style_tone"},          {S::balloon, "balloon", "style_balloon"},
               {S::inkBoard, "ink-board", "style_ink_board"}, {S::inkBalloon, "ink-balloon", "style_ink_balloon"}};
  // Ids are written with a hyphen and text keys with an underscore, as in ink-board and
  // style_ink_board, so one cannot be derived from the other by adding a prefix.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(windowStyleId(c.style), QString::fromLatin1(c.id));
    EXPECT_EQ(windowStyleFromId(QString::fromLatin1(c.id)), c.style);
    EXPECT_EQ(windowStyleNameKey(c.style), QString::fromLatin1(c.key));
    EXPECT_EQ(windowStyleHintKey(c.style), QString::fromLatin1(c.key) + QStringLiteral("_hint"));
  }
  // The spelling of the enumerator is not an id, so it falls back to board like any unknown text.
  EXPECT_EQ(windowStyleFromId(QStringLiteral("inkBoard")), S::board);
  EXPECT_EQ(windowStyleFromId(QString()), S::board);
  EXPECT_EQ(hoverEffectFromId(QStringLiteral("lift")), HoverEffect::lift);
  EXPECT_EQ(hoverEffectFromId(QStringLiteral("wobble")), HoverEffect::auto_);
  EXPECT_EQ(hoverEffectKey(HoverEffect::auto_), QStringLiteral("hover_auto"));
}

TEST_F(ThemeTest, PaletteTakesNeutralsFromTheDarkFlagAndTheFourAccentRolesFromTheAccent) {
  const AppPalette lightBrown = buildPalette(false, QStringLiteral("brown"));
  EXPECT_EQ(hexOf(lightBrown.accent), "#D2B491");
  EXPECT_EQ(hexOf(lightBrown.accentStrong), "#B89A73");
  EXPECT_EQ(hexOf(lightBrown.accentPale), "#F0E6D5");
  EXPECT_EQ(hexOf(lightBrown.onAccent), "#FFFFFF");
  EXPECT_EQ(hexOf(lightBrown.background), "#F4F3EE");

  // The same roles in the dark palette: the pale accent turns into a dark tint and the text on the
  // accent from white to near black, so both depend on the accent and the flag together.
  const AppPalette darkBlue = buildPalette(true, QStringLiteral("blue"));
  EXPECT_EQ(hexOf(darkBlue.accent), "#8AA8CF");
  EXPECT_EQ(hexOf(darkBlue.accentStrong), "#6A88B0");
  EXPECT_EQ(hexOf(darkBlue.accentPale), "#1C2430");
  EXPECT_EQ(hexOf(darkBlue.onAccent), "#12161C");
  EXPECT_EQ(hexOf(darkBlue.background), "#0F0E0C");
  EXPECT_EQ(hexOf(darkBlue.ink), "#F2EEE6");
  EXPECT_EQ(hexOf(darkBlue.info), "#5B7B9A");
  EXPECT_TRUE(paletteIsDark(darkBlue));

  // An unknown accent gives the brown palette, equal in every role.
  EXPECT_EQ(buildPalette(false, QStringLiteral("turquoise")), lightBrown);
  EXPECT_EQ(accentEntries().size(), 7u);
  EXPECT_EQ(accentEntries()[2].id, QStringLiteral("vermilion"));
}

TEST_F(ThemeTest, SetAppearanceChangesOnlyWhatIsGivenRaisesTheRevisionOnceAndSavesOnce) {
  std::vector<Appearance> saved;
  setAppearanceSaver([&](const Appearance& a) { saved.push_back(a); });
  setAppearance({.style = S::tone, .accent = QStringLiteral("plum"), .hover = HoverEffect::press});
  // The setup above was saved as well; the list is emptied and the spy made only now, so both
  // count the one change under test.
  saved.clear();
  QSignalSpy spy(&KitSettings::instance(), &KitSettings::themeChanged);
  const int before = KitSettings::instance().themeRevision();

  setAppearance({.dark = true});

  EXPECT_EQ(KitSettings::instance().themeRevision(), before + 1);
  EXPECT_EQ(spy.count(), 1);
  ASSERT_EQ(saved.size(), 1u);
  // Style, accent and hover come from the earlier call, since the second gives only the dark flag.
  // The saver gets the merged whole, not the difference.
  const Appearance expected{S::tone, QStringLiteral("plum"), HoverEffect::press, true};
  EXPECT_EQ(saved[0], expected);
  EXPECT_EQ(currentAppearance(), expected);
  EXPECT_EQ(AppPalette::current(), buildPalette(true, QStringLiteral("plum")));
}

TEST_F(ThemeTest, AFailingSaverIsNotPassedToTheCaller) {
  setAppearanceSaver([](const Appearance&) { throw std::runtime_error("disk full"); });
  // Saving is secondary: the error stays inside, and the new style is in force although it could
  // not be stored.
  EXPECT_NO_THROW(setAppearance({.style = S::ink}));
  EXPECT_EQ(currentWindowStyle(), S::ink);
}

TEST_F(ThemeTest, SurfaceDecorationFollowsTheStyleAndSelectionWinsOverHover) {
  // The table's colours come from this palette, so the cases hold only while style() leaves the
  // theme light and brown.
  const AppPalette p = buildPalette(false, QStringLiteral("brown"));
  // Where hovered and selected are both true, the selected look must come out. In the ink styles
  // hovering adds a hard shadow of 2 by 2 and selecting one of 3 by 3; the other styles answer
  // with border and fill only.
  struct Case {
    S style;
    bool hovered, selected;
    double radius;
    QColor border;
    double width;
    std::optional<QPointF> shadow;
    QColor fill;
  } cases[] = {
      {S::ink, false, false, 2, p.ink, 1.5, std::nullopt, p.surface},
      {S::ink, true, false, 2, p.ink, 1.5, QPointF(2, 2), p.hover},
      {S::inkBoard, true, true, 2, p.ink, 2.5, QPointF(3, 3), p.accentPale},
      {S::balloon, false, false, 16, p.line, 1.5, std::nullopt, p.surface},
      {S::balloon, true, false, 16, p.lineStrong, 1.5, std::nullopt, p.hover},
      {S::balloon, true, true, 16, p.ink, 2.0, std::nullopt, p.accentPale},
      {S::tone, false, true, 12, p.accent, 1.5, std::nullopt, p.accentPale},
      {S::board, true, false, 3, p.lineStrong, 1.0, std::nullopt, p.hover},
      {S::board, false, true, 3, p.accentStrong, 1.5, std::nullopt, p.accentPale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(windowStyleId(c.style).toStdString() + (c.hovered ? " hovered" : "") + (c.selected ? " selected" : ""));
    style(c.style);
    const BoxDecoration d = themedSurfaceDecoration(c.hovered, c.selected);
    EXPECT_EQ(d.radius, CornerRadii::all(c.radius));
    EXPECT_EQ(d.border, Border::all(c.border, c.width));
    EXPECT_EQ(d.fill, c.fill);
    if (c.shadow) {
      // An ASSERT, as the next lines index the first shadow.
      ASSERT_EQ(d.shadows.size(), 1u);
      EXPECT_EQ(d.shadows[0].offset, *c.shadow);
      EXPECT_TRUE(d.shadows[0].isHard());
      EXPECT_EQ(d.shadows[0].colour, p.ink);  // light palette: the hard shadow is ink
    } else {
      EXPECT_TRUE(d.shadows.empty());
    }
  }
}

TEST_F(ThemeTest, CardDecorationByStyleAndHighlightOnlyCountsWhileHovered) {
  const AppPalette p = buildPalette(false, QStringLiteral("brown"));
  style(S::inkBalloon);
  // The first flag is hovered, the second highlighted. Together they push the hard shadow from 4
  // by 4 at rest to 6 by 6 and colour it with the strong accent.
  BoxDecoration d = themedCardDecoration(true, true);
  EXPECT_EQ(d.radius, CornerRadii::all(20));
  EXPECT_EQ(d.border, Border::all(p.ink, 2.5));
  ASSERT_EQ(d.shadows.size(), 1u);
  EXPECT_EQ(d.shadows[0].offset, QPointF(6, 6));
  EXPECT_EQ(d.shadows[0].colour, p.accentStrong);
  EXPECT_EQ(themedCardDecoration(false, false).shadows[0].offset, QPointF(4, 4));

  style(S::balloon);
  // The highlight swaps the border from ink to the strong accent and keeps its width of 2.
  EXPECT_EQ(themedCardDecoration(true, true).border, Border::all(p.accentStrong, 2.0));
  EXPECT_EQ(themedCardDecoration(true).border, Border::all(p.ink, 2.0));
  EXPECT_EQ(themedCardDecoration(true).shadows, raisedShadows());
  EXPECT_EQ(themedCardDecoration(false).shadows, softShadow());

  style(S::board);
  // Board is flat at rest and gets a shadow only under the pointer.
  EXPECT_TRUE(themedCardDecoration(false).shadows.empty());
  EXPECT_EQ(themedCardDecoration(true).shadows, panelShadow());
  EXPECT_EQ(themedCardDecoration(true).border, Border::all(p.muted, 1.0));

  for (S s : kAllStyles) {
    style(s);
    EXPECT_EQ(themedCardDecoration(false, true), themedCardDecoration(false, false)) << windowStyleId(s).toStdString();
  }
}

TEST_F(ThemeTest, HardShadowIsADarkenedAccentInTheDarkPalette) {
  style(S::ink, true);
  const QColor strong = AppPalette::current().accentStrong;  // brown dark #B8804A
  const QColor shadow = themeHardShadowColour();
  EXPECT_NE(shadow, AppPalette::current().ink);
  // Each channel is 0.65 of the strong accent. Red 184 gives 119.6, which has to be rounded to a
  // whole step of 255, hence a tolerance of one step.
  EXPECT_NEAR(shadow.redF(), 0.65 * strong.redF(), 1.0 / 255);
  EXPECT_NEAR(shadow.greenF(), 0.65 * strong.greenF(), 1.0 / 255);
  EXPECT_NEAR(shadow.blueF(), 0.65 * strong.blueF(), 1.0 / 255);
  // Only the colour is darkened; the shadow stays opaque.
  EXPECT_EQ(shadow.alpha(), 255);
}

TEST_F(ThemeTest, CornerRadiusFollowsTheCurrentStyleUnlessOneIsGiven) {
  // Indexed by the number of the enumerator, so this list has to follow the order in which the
  // styles are declared.
  const double radius[] = {3, 2, 10, 12, 2, 2};
  for (S s : kAllStyles) EXPECT_EQ(themeCornerRadius(s), radius[int(s)]);
  style(S::balloon);
  EXPECT_EQ(themeCornerRadius(), 12);
  EXPECT_EQ(themeCornerRadius(S::tone), 10);
  // The preview of balloon has three wide corners and one tight one, so the radii are compared
  // corner by corner.
  EXPECT_EQ(stylePreviewRadius(), (CornerRadii{20, 20, 20, 5}));
  EXPECT_EQ(stylePreviewRadius(S::tone), CornerRadii::all(99));
}

TEST_F(ThemeTest, PressOffsetFollowsTheHoverEffectOfTheStyle) {
  style(S::board);
  // The first flag is hovered, the second pressed. Board drops by one pixel when pressed and stays
  // put when only hovered.
  EXPECT_EQ(buttonPressOffset(true, true), QPointF(0, 1));
  EXPECT_EQ(buttonPressOffset(true, false), QPointF(0, 0));
  style(S::ink);  // auto turns from a 1-pixel drop into a 3-by-3 push
  EXPECT_EQ(buttonPressOffset(true, true), QPointF(3, 3));
  // Hovering already goes half of the way that the press completes.
  EXPECT_EQ(buttonPressOffset(true, false), QPointF(1.5, 1.5));
  style(S::tone);
  // Tone rises by 2 under the pointer, and the press puts it back on its place.
  EXPECT_EQ(buttonPressOffset(true, false), QPointF(0, -2));
  EXPECT_EQ(buttonPressOffset(true, true), QPointF(0, 0));
  // Only the hover effect is given, so the style stays tone; the chosen effect then wins over the
  // one tone would bring.
  setAppearance({.hover = HoverEffect::veil});
  EXPECT_EQ(effectiveHoverEffect(), HoverEffect::veil);
  EXPECT_EQ(buttonPressOffset(false, true), QPointF(0, 1));
}

TEST_F(ThemeTest, ScaledSizesAndPanelRadii) {
  // Board caps a size at 3 and the ink styles at 2, so 12 shrinks while 1 passes unchanged. Tone
  // keeps sizes, and balloon multiplies by 1.3: 12 becomes 15.6 and a panel radius of 9 becomes
  // 11.7.
  struct Case {
    S style;
    double of12, of1, panel9;
  } cases[] = {{S::board, 3, 1, 3},  {S::ink, 2, 1, 2},       {S::inkBoard, 2, 1, 2},
               {S::tone, 12, 1, 9},  {S::inkBalloon, 12, 1, 9}, {S::balloon, 15.6, 1.3, 11.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(windowStyleId(c.style).toStdString());
    style(c.style);
    EXPECT_DOUBLE_EQ(themeScaledSize(12), c.of12);
    EXPECT_DOUBLE_EQ(themeScaledSize(1), c.of1);
    EXPECT_DOUBLE_EQ(themedPanelDecoration(9).radius.topLeft, c.panel9);
    // A large panel radius is left alone in every style: neither cut to 3 nor stretched to 52.
    EXPECT_DOUBLE_EQ(themedPanelDecoration(40).radius.topLeft, 40);
  }
  style(S::board);
  // A size that is not a number ends at the cap of 3 instead of spreading into the layout.
  EXPECT_EQ(themeScaledSize(std::nan("")), 3);
}

TEST_F(ThemeTest, InkPanelsKeepTheirHardShadowAndOpaqueFill) {
  const Shadows custom{Shadow{Qt::red, {0, 4}, 8, 0}};
  style(S::inkBoard);
  // Ink panels ignore the given soft shadow in favour of their own hard one of 3 by 3.
  BoxDecoration d = themedPanelDecoration(12, {.translucent = false, .shadows = custom});
  ASSERT_EQ(d.shadows.size(), 1u);
  EXPECT_TRUE(d.shadows[0].isHard());
  EXPECT_EQ(d.shadows[0].offset, QPointF(3, 3));
  EXPECT_EQ(d.fill->alpha(), 255);
  style(S::tone);
  d = themedPanelDecoration(12, {.translucent = true, .shadows = custom});
  EXPECT_EQ(d.shadows, custom);
  // Alpha may be stored in 255 steps: 0.96 becomes 245 / 255, about 0.9608, so an exact comparison
  // could fail.
  EXPECT_NEAR(d.fill->alphaF(), 0.96, 0.005);
  EXPECT_NEAR(themedPanelDecoration(12).fill->alphaF(), 0.86, 0.005);
}

TEST_F(ThemeTest, OverlayColoursAndBarrierFollowTheBackgroundLuminance) {
  EXPECT_EQ(dialogBarrierColor().rgb(), AppPalette::current().ink.rgb());
  // About 35 per cent of 255; the dark case below uses about 70 per cent.
  EXPECT_EQ(dialogBarrierColor().alpha(), 89);
  AppPalette dark = AppPalette::current();
  // Only the background is replaced and all other roles stay light, so the results below can
  // depend on nothing but its luminance.
  dark.background = QColor(0x1A, 0x16, 0x12);
  AppPalette::setCurrent(dark);
  EXPECT_EQ(dialogBarrierColor(), QColor(0, 0, 0, 179));
  EXPECT_EQ(overlayLineColor(), QColor(0, 0, 0, 128));
  EXPECT_EQ(overlayInkColor().alpha(), 102);
}

TEST_F(ThemeTest, TextStylesOfTheStyles) {
  style(S::tone);
  // Kept by value before the switch to dark, as the same call gives another colour afterwards.
  const QColor lightTone = monoTextStyle().colour;
  EXPECT_EQ(hexOf(lightTone), "#7A5F3E");
  style(S::tone, true);
  EXPECT_NE(monoTextStyle().colour, lightTone);
  EXPECT_EQ(monoTextStyle().colour, AppPalette::current().accentStrong);
  // The style is passed in, but the palette is still the dark one set above.
  EXPECT_EQ(hexOf(monoTextStyle(S::inkBoard).colour), "#6FB0DA");
  EXPECT_EQ(monoTextStyle(S::board).family, QStringLiteral("GeistMono"));

  // The style scales the wanted size: 20 becomes 25 in ink and 26 in tone.
  const TextStyle ink = displayTextStyle(20, S::ink);
  EXPECT_EQ(ink.family, QStringLiteral("Newsreader"));
  EXPECT_DOUBLE_EQ(ink.size, 25);
  EXPECT_TRUE(ink.italic);
  EXPECT_FALSE(displayTextStyle(20, S::tone).italic);
  EXPECT_DOUBLE_EQ(displayTextStyle(20, S::tone).size, 26);
  EXPECT_EQ(displayTextStyle(20, S::board).weight, 600);
  // The spacing is optional, so it is dereferenced here; -0.2 is one hundredth of the size, drawn
  // tighter.
  EXPECT_DOUBLE_EQ(*displayTextStyle(20, S::board).letterSpacing, -0.2);

  const ThemedLabel label = themedTextLabel(QStringLiteral("Récents"), 12);
  // The accent has to survive the capitals, é becoming É, so the conversion must know Unicode and
  // not just ASCII.
  EXPECT_EQ(label.text, QStringLiteral("RÉCENTS"));
  EXPECT_DOUBLE_EQ(label.style.size, 10.5);
  EXPECT_EQ(label.style.colour, AppPalette::current().muted);
}

}  // namespace
}  // namespace quvrel::test
