/*
 * Checks mixing in Oklab, recolouring of brush tip SVGs, drawing of a tip, icons fetched by name,
 * and hex colour text. The tip tests share one process-wide cache, so they clear it first and then
 * load what they need, which keeps them independent of run order. Problems with assets surface as
 * warnings, which the fixture gathers in `warnings`; a new fixture object per test means the list
 * starts empty. Drawn results are judged by reading pixels from images that start transparent.
 */
#include <QImage>
#include <QPainter>

#include "kit/brush_tip_icon.h"
#include "kit/oklab.h"
#include "kit/svg_icon.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

class IconsTest : public KitTest {};

TEST_F(IconsTest, OklabMixOfBlackAndWhite) {
  // Black has lightness 0 and white 1, so the middle is 0.5. Cubed, that is 0.125 of linear light,
  // which sRGB encodes as about 99, or 0x63; a plain average of the channels would give 0x80.
  EXPECT_EQ(hexOf(oklabMix(Qt::black, Qt::white, 0.5)), "#636363");
  // The weight is the share of the first colour: 1 returns the first, 0 the second.
  EXPECT_EQ(oklabMix(Qt::white, Qt::black, 1), QColor(Qt::white));
  EXPECT_EQ(oklabMix(Qt::white, Qt::black, 0), QColor(Qt::black));
  const QColor tint(0x2A, 0x7F, 0xD3), base(0xC0, 0x58, 0x3D);
  EXPECT_EQ(oklabMix(tint, base, 1), tint);
  EXPECT_EQ(oklabMix(tint, base, 0), base);
  // Past the tint the channels overshoot and are clamped.
  EXPECT_EQ(oklabMix(Qt::white, Qt::black, 1.5), QColor(Qt::white));
  // White over black tests the upper clamp. Here green comes out negative before clamping, so 0
  // tests the lower one.
  EXPECT_EQ(oklabMix(QColor(0xFF, 0x00, 0x00), QColor(0x00, 0x00, 0xFF), 1.5).green(), 0);
  const auto lab = srgbToOklab(Qt::white);
  EXPECT_NEAR(lab[0], 1.0, 1e-6);
  EXPECT_NEAR(lab[1], 0.0, 1e-6);
}

// The number before the colon is the percentage of brush colour mixed into the base colour after
// it. A pair is rewritten only in its exact form: paint attribute first, one blank, then the data
// attribute with six hex digits. The last three cases each break one of these rules and must come
// back unchanged.
TEST_F(IconsTest, TipRecolouringFollowsTheAttributeConvention) {
  const QColor red(0xD9, 0x30, 0x25);
  struct Case {
    const char* name;
    const char* svg;
    const char* expected;
  } cases[] = {
      {"0 % keeps the base", R"(<path fill="currentColor" data-qv-fill="0:#8e887b"/>)", R"(<path fill="#8E887B"/>)"},
      {"100 % is the brush colour", R"(<path fill="currentColor" data-qv-fill="100:#8E887B"/>)", R"(<path fill="#D93025"/>)"},
      {"either attribute name", R"(<path fill="currentColor" data-qv-stroke="0:#A8A29E"/>)", R"(<path fill="#A8A29E"/>)"},
      {"stroke", R"(<path stroke="currentColor" data-qv-stroke="0:#010203"/>)", R"(<path stroke="#010203"/>)"},
      {"two blanks", R"(<path fill="currentColor"  data-qv-fill="0:#8E887B"/>)",
       R"(<path fill="currentColor"  data-qv-fill="0:#8E887B"/>)"},
      {"data attribute first", R"(<path data-qv-fill="0:#8E887B" fill="currentColor"/>)",
       R"(<path data-qv-fill="0:#8E887B" fill="currentColor"/>)"},
      {"short colour", R"(<path fill="currentColor" data-qv-fill="0:#888"/>)", R"(<path fill="currentColor" data-qv-fill="0:#888"/>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(recolourTipSvg(QString::fromUtf8(c.svg), red), QString::fromUtf8(c.expected));
  }
  // Two pairs in one text are replaced independently, each with its own base. The second has a
  // fill mark beside a stroke and still comes out as a stroke: the paint attribute keeps its name.
  const QString two = recolourTipSvg(
      QStringLiteral(R"(<a fill="currentColor" data-qv-fill="0:#111111"/><b stroke="currentColor" data-qv-fill="0:#222222"/>)"), red);
  EXPECT_EQ(two, QStringLiteral(R"(<a fill="#111111"/><b stroke="#222222"/>)"));
}

TEST_F(IconsTest, TipCacheKeepsOnlyRecolourableTipsAndWarnsForUnreadableOnes) {
  tipSvgCache().clear();
  loadTipSvgCache({QStringLiteral("stylo"), QStringLiteral("pas-de-pointe")});
  EXPECT_TRUE(tipSvgCache().contains(QStringLiteral("stylo")));
  EXPECT_FALSE(tipSvgCache().contains(QStringLiteral("pas-de-pointe")));
  // Exactly one warning also shows that the readable tip loaded silently. The ASSERT guards the
  // index on the next line.
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("brushes: tip pas-de-pointe: "))) << warnings[0].toStdString();

  const QString cached = tipSvgText(QStringLiteral("stylo"), Qt::red);
  EXPECT_FALSE(cached.contains(QStringLiteral("data-qv-")));
  // Unmarked parts still say currentColor, which SVG resolves through the color attribute, so the
  // brush colour has to be set there too.
  EXPECT_TRUE(cached.contains(QStringLiteral("color=\"#FF0000\"")));
  // Imported brushes draw the brush tip.
  tipSvgCache().clear();
  EXPECT_EQ(tipSvgText(QStringLiteral("imp:abc123"), Qt::blue), tipSvgText(QStringLiteral("pinceau"), Qt::blue));
  // Two empty strings would also pass the comparison above, so the text must be shown to have
  // content.
  EXPECT_FALSE(tipSvgText(QStringLiteral("imp:abc123"), Qt::blue).isEmpty());
}

TEST_F(IconsTest, BrushTipIsDrawnInTheBrushColourAndFillsItsBox) {
  tipSvgCache().clear();
  loadTipSvgCache({QStringLiteral("stylo")});
  QImage image(18, 30, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The block ends the painter before the image is read.
    QPainter p(&image);
    paintBrushTip(p, QRectF(0, 0, 18, 30), QStringLiteral("stylo"), QColor(0, 0, 255));
  }
  // The nib is unmarked: it takes the brush colour itself.
  const QColor nib = image.pixelColor(9, 26);
  EXPECT_GT(nib.alpha(), 200);
  EXPECT_GT(nib.blue(), 200);
  EXPECT_LT(nib.red(), 40);
}

TEST_F(IconsTest, IconsTakeTheRequestedColourAndAreCachedPerColour) {
  const QImage a = iconImage(QStringLiteral("plus"), 20, QColor(0xD9, 0x30, 0x25), 2);
  EXPECT_EQ(a.size(), QSize(40, 40));
  EXPECT_DOUBLE_EQ(a.devicePixelRatio(), 2);
  int painted = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor c = a.pixelColor(x, y);
      // Edge pixels are only partly covered and their colour can be off by rounding, so only
      // nearly opaque ones are compared.
      if (c.alpha() < 250) continue;
      ++painted;
      EXPECT_EQ(c.rgb(), QColor(0xD9, 0x30, 0x25).rgb());
    }
  // Without this count a blank image would pass the loop unnoticed.
  EXPECT_GT(painted, 20);
  // Equal cache keys mean shared pixel data, so the second request did not render again.
  EXPECT_EQ(iconImage(QStringLiteral("plus"), 20, QColor(0xD9, 0x30, 0x25), 2).cacheKey(), a.cacheKey());
  EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(IconsTest, AMissingIconWarnsOnceAndLeavesABlankSquare) {
  // Under --gtest_repeat the counter gives licorne0, licorne1 and so on, so each repeat meets a
  // name that has not warned yet.
  static int run = 0;  // the warning is once per name and process
  const QString name = QStringLiteral("licorne%1").arg(run++);
  const QImage blank = iconImage(name, 16, Qt::black, 1);
  // Another size and colour under the same name must not add a second warning.
  iconImage(name, 24, Qt::red, 1);
  EXPECT_EQ(blank.size(), QSize(16, 16));
  bool empty = true;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) empty = empty && blank.pixelColor(x, y).alpha() == 0;
  EXPECT_TRUE(empty);
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("icon: ") + name + QStringLiteral(": "))) << warnings[0].toStdString();
  SvgIcon widget(name, 16);
  EXPECT_EQ(widget.size(), QSize(16, 16));
}

// A missing asset shows at run time only as a blank square and a warning, so the names are checked
// here. EXPECT lets one run list every name that fails.
TEST_F(IconsTest, EveryIconTheKitNamesHasAnAsset) {
  for (const char* name : {"fermer", "plus", "moins", "valider", "alerte", "disquette", "retour", "suivant", "dossier",
                           "menu", "poignee", "quitter", "formes", "reglages", "palette", "carre", "nuage",
                           "nuageHaut", "nuageOff", "synchro"})
    EXPECT_TRUE(iconExists(QString::fromLatin1(name))) << name;
}

}  // namespace
}  // namespace quvrel::test

#include "kit/hex_colour.h"

namespace quvrel::test {
namespace {

// Blanks around the text and a single leading # are optional; what remains must be exactly six hex
// digits. A blank in the middle or a second # makes the result nullopt.
TEST(HexColourTest, ParsesSixDigitsAndWritesUpperCase) {
  struct Case {
    const char* text;
    std::optional<QColor> expected;
  } cases[] = {{" 1a2B3c ", QColor(0x1A, 0x2B, 0x3C)}, {"#FFFFFF", QColor(Qt::white)}, {"000000", QColor(Qt::black)},
               {"#12345", std::nullopt},             {"#1234567", std::nullopt},       {"##123456", std::nullopt},
               {"12 3456", std::nullopt},            {"#GGGGGG", std::nullopt},        {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parseHexColour(QString::fromLatin1(c.text)), c.expected) << c.text;
  EXPECT_EQ(colorToHex(QColor(0x1a, 0x2b, 0x3c)), QStringLiteral("#1A2B3C"));
  // Half of 255 is 127.5, which has to round up to 0x80.
  EXPECT_EQ(colorToHex(QColor::fromRgbF(1.0f, 0.5f, 0.0f)), QStringLiteral("#FF8000"));
  EXPECT_EQ(parseHexColour(colorToHex(QColor(0xAB, 0xCD, 0xEF)))->rgb(), QColor(0xAB, 0xCD, 0xEF).rgb());
}

}  // namespace
}  // namespace quvrel::test
