/*
 * Checks how cards, check marks, accent swatches and brush import tiles and rows look and react,
 * along with an eased box and a wrapping layout. Plain functions that return a BoxDecoration are
 * compared value by value, while widgets are built, sent an enter event or painted into an image.
 * The looks depend on the current window style and palette, so a test that needs a given style
 * sets it first. The eased box needs a running event loop to advance.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "kit/animated_box.h"
#include "kit/choice_cards.h"
#include "kit/flow_layout.h"
#include "kit/hover_tip.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using S = WindowStyle;

class ChoiceCardsTest : public KitTest {
 protected:
  static void enter(QWidget* w) { sendEnter(w); }
};

TEST_F(ChoiceCardsTest, SelectedCardsAndMarksWinOverHover) {
  const AppPalette& p = AppPalette::current();
  // The first flag is hover, the second selection: with both set, the selected fill and the 2 px
  // strong border win.
  EXPECT_EQ(styleCardDecoration(true, true).fill, p.accentPale);
  EXPECT_EQ(styleCardDecoration(true, true).border, Border::all(p.accentStrong, 2));
  EXPECT_EQ(styleCardDecoration(true, false).fill, p.hover);
  style(S::tone);
  EXPECT_EQ(styleCardDecoration(false, false).radius, CornerRadii::all(14));
  EXPECT_EQ(checkMarkDecoration(false).radius, CornerRadii::all(5));
  style(S::inkBoard);
  EXPECT_EQ(checkMarkDecoration(false).border, Border::all(p.ink, 1.5));
  EXPECT_EQ(checkMarkDecoration(true).fill, p.accent);
}

TEST_F(ChoiceCardsTest, AccentSwatchUsesTheDarkVariantInTheDark) {
  style(S::board, true);
  AccentSwatch swatch(accentEntry(QStringLiteral("blue")), QStringLiteral("Bleu"), true, [] {});
  EXPECT_EQ(hexOf(swatch.shownVariant().accent), "#8AA8CF");
  EXPECT_EQ(hexOf(swatch.shownVariant().onAccent), "#12161C");
  EXPECT_EQ(swatch.label(), QStringLiteral("Bleu"));
}

TEST_F(ChoiceCardsTest, DisabledSourcesAreFadedAndNeverActive) {
  // Sources are taken by position, so reordering the list breaks this test.
  const BrushSource& krita = brushSources()[3];
  EXPECT_EQ(brushSourceExtensionText(krita), QStringLiteral(".kpp .bundle"));
  BrushSourceTile tile(krita, 150, QStringLiteral("Krita"), QStringLiteral("Bientôt"), [] {});
  tile.show();
  enter(&tile);
  EXPECT_FALSE(tile.isActionEnabled());
  EXPECT_FALSE(tile.isActive());
  EXPECT_DOUBLE_EQ(tile.opacity(), 0.55);
  EXPECT_EQ(tile.label(), QStringLiteral("Krita .kpp .bundle"));
  BrushSourceTile abr(brushSources()[0], 150, QStringLiteral("Photoshop"), QStringLiteral("Bientôt"), [] {});
  abr.show();
  // The same enter event makes an available source active, which shows that the disabled tile
  // above stayed inactive because of its state and not for lack of an event.
  enter(&abr);
  EXPECT_TRUE(abr.isActive());
  EXPECT_EQ(brushSources().size(), 6u);
}

TEST_F(ChoiceCardsTest, CandidateRowsShowTheirNotesOnlyWithAWarning) {
  BrushCandidateRow plain({QStringLiteral("Encre sèche"), QStringLiteral("24 px"), QImage(), false, {}, {}, [] {}});
  EXPECT_EQ(plain.warningLine(), nullptr);
  BrushCandidateRow partial({QStringLiteral("Aquarelle"), QStringLiteral("80 px"), QImage(), true,
                             QStringLiteral("Import partiel"), QStringLiteral("texture · double pointe"), {}});
  ASSERT_NE(partial.warningLine(), nullptr);
  auto* tip = partial.warningLine()->findChild<HoverTip*>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->config().message, QStringLiteral("texture · double pointe"));
  EXPECT_FALSE(partial.isActionEnabled());  // while an import runs
  partial.resize(500, partial.minimumHeight());
  EXPECT_FALSE(partial.grab().isNull());  // the white preview box is drawn without an image
  // The box (6 above the row's bottom) keeps its 8 px of padding under the warning line, and
  // the row grows by that line over the plain one.
  const QRect line = partial.warningLine()->geometry();
  // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the edge.
  EXPECT_GE(partial.height() - 6 - (line.bottom() + 1), 8);
  EXPECT_GE(line.top(), 8);
  // What is drawn of the warning line ends 8 px or more above the box's lower edge.
  const QImage image = partial.grab().toImage();
  const QRgb surface = AppPalette::current().surface.rgb();
  int inkBottom = -1;
  // Searches upwards from one row above the box's last row, which skips its edge, and stops at the
  // first row with a pixel unlike the surface colour. The break leaves only the inner loop; the
  // inkBottom < 0 test ends the outer one.
  for (int y = partial.height() - 6 - 2; y > 0 && inkBottom < 0; --y)
    for (int x = line.left(); x < line.left() + 160; ++x)
      if (image.pixel(x, y) != surface) {
        inkBottom = y;
        break;
      }
  ASSERT_GT(inkBottom, 0);
  EXPECT_GE(partial.height() - 6 - (inkBottom + 1), 8);
  EXPECT_EQ(plain.minimumHeight(), 8 + 40 + 8 + 6);
  EXPECT_GT(partial.minimumHeight(), plain.minimumHeight());
}

TEST_F(ChoiceCardsTest, EasedBoxesMoveLinearlyAndBareBoxesFade) {
  BoxDecoration a, b;
  a.fill = QColor(0, 0, 0);
  a.radius = CornerRadii::all(2);
  a.border = Border::all(QColor(0, 0, 0), 1);
  b.fill = QColor(200, 100, 0);
  b.radius = CornerRadii::all(10);
  b.border = Border::all(QColor(0, 0, 0), 3);
  const BoxDecoration mid = lerpDecoration(a, b, 0.5);
  EXPECT_EQ(mid.fill->rgb(), QColor(100, 50, 0).rgb());
  EXPECT_EQ(mid.radius, CornerRadii::all(6));
  EXPECT_EQ(mid.border.left.width, 2);
  EXPECT_EQ(lerpDecoration(a, b, 1), b);
  // Without a fill at the start, the target's colour is used as it is and only its alpha moves,
  // here to about a half.
  const BoxDecoration fadeIn = lerpDecoration(BoxDecoration{}, b, 0.5);
  EXPECT_EQ(fadeIn.fill->rgb(), b.fill->rgb());
  EXPECT_NEAR(fadeIn.fill->alphaF(), 0.5, 0.01);
  EXPECT_EQ(fadeIn.radius, b.radius);  // no corners to move from
}

// The first state shows at once; a new one is reached over the box's time, or at once under
// reduced motion.
TEST_F(ChoiceCardsTest, EasedBoxesReachANewStateOverTheirTime) {
  QWidget owner;
  AnimatedBox box(&owner, 60);
  BoxDecoration a, b;
  a.fill = QColor(Qt::white);
  b.fill = QColor(Qt::black);
  EXPECT_EQ(box.follow(a), a);
  EXPECT_EQ(box.follow(b), a);
  EXPECT_TRUE(box.isRunning());
  // The wait runs the event loop, which the 60 ms animation needs to advance; the 1000 ms are only
  // an upper limit.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box.isRunning(); }, 1000));
  EXPECT_EQ(box.follow(b), b);
  KitSettings::instance().setReducedMotion(true);
  EXPECT_EQ(box.follow(a), a);
  EXPECT_FALSE(box.isRunning());
}

TEST_F(ChoiceCardsTest, FlowLayoutWrapsRowsWithItsGaps) {
  QWidget host;
  auto* flow = new FlowLayout(&host, 10, 8);
  for (int i = 0; i < 5; ++i) {
    auto* w = new QWidget;
    w->setFixedSize(100, 30);
    flow->addWidget(w);
  }
  // Three widgets take 3 × 100 + 2 × 10 = 320 of the 330 px, and a fourth would need 430.
  EXPECT_EQ(flow->heightForWidth(330), 30 + 8 + 30);  // three and two
  EXPECT_EQ(flow->heightForWidth(1000), 30);
  EXPECT_EQ(flow->heightForWidth(50), 5 * 30 + 4 * 8);  // one a row, even when too wide
  host.resize(330, 68);
  flow->setGeometry(host.rect());
  // The fourth widget opens the second row at 30 + 8 = 38; the third sits after two widths and
  // gaps, 2 × 110 = 220.
  EXPECT_EQ(flow->itemAt(3)->geometry().topLeft(), QPoint(0, 38));
  EXPECT_EQ(flow->itemAt(2)->geometry().topLeft(), QPoint(220, 0));
}

}  // namespace
}  // namespace quvrel::test
