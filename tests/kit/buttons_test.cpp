#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <memory>

#include "kit/buttons.h"
#include "kit/icon_button.h"
#include "kit/number_stepper.h"
#include "kit/outset_shadow.h"
#include "kit/theme.h"
#include "kit/working_dots.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using S = WindowStyle;

class ButtonsTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    window_ = std::make_unique<QWidget>();
    window_->resize(400, 200);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    KitTest::TearDown();
  }
  static void enter(QWidget* w) { sendEnter(w); }
  std::unique_ptr<QWidget> window_;
};

TEST_F(ButtonsTest, PrimaryFaceByStyleAndHoverEffect) {
  const AppPalette p = buildPalette(false, QStringLiteral("brown"));
  style(S::inkBoard);  // auto: press
  ButtonLook rest = primaryButtonLook(false, false, true, false);
  EXPECT_EQ(rest.shadows[0].offset, QPointF(3, 3));
  EXPECT_EQ(rest.border, Border::all(p.ink, 2));
  ButtonLook hovered = primaryButtonLook(true, false, true, false);
  EXPECT_EQ(hovered.offset, QPointF(1.5, 1.5));
  EXPECT_EQ(hovered.shadows[0].offset, QPointF(1.5, 1.5));
  EXPECT_EQ(hovered.fill, p.accent);  // ink kinds push the face instead of darkening it
  ButtonLook pressed = primaryButtonLook(true, true, true, false);
  EXPECT_EQ(pressed.offset, QPointF(3, 3));
  EXPECT_EQ(pressed.shadows[0].offset, QPointF(0, 0));

  style(S::board);  // auto: veil
  EXPECT_EQ(primaryButtonLook(true, false, true, false).fill, p.accentStrong);
  EXPECT_EQ(primaryButtonLook(true, true, true, false).offset, QPointF(0, 1));
  EXPECT_EQ(primaryButtonLook(false, false, true, false).shadows, softShadow());
  EXPECT_EQ(primaryButtonLook(false, false, true, false).radius, CornerRadii::all(3));
  EXPECT_EQ(primaryButtonLook(true, false, true, true).fill, mixTowardBlack(p.danger, 0.16));
  EXPECT_EQ(primaryButtonLook(false, false, true, true).label, QColor(Qt::white));

  style(S::tone);  // auto: lift, no darkening
  EXPECT_EQ(primaryButtonLook(true, false, true, false).fill, p.accentStrong);  // tone's base fill
  EXPECT_EQ(primaryButtonLook(true, false, true, false).shadows, raisedShadows());
  EXPECT_EQ(primaryButtonLook(true, false, true, false).radius, CornerRadii::all(99));
  setAppearance({.hover = HoverEffect::veil});
  EXPECT_EQ(primaryButtonLook(true, false, true, false).fill, mixTowardBlack(p.accentStrong, 0.16));

  style(S::balloon);
  EXPECT_EQ(primaryButtonLook(false, false, true, false).radius, (CornerRadii{20, 20, 20, 5}));
  EXPECT_EQ(primaryButtonLook(false, false, true, false).border, Border::all(p.ink, 1.5));
}

TEST_F(ButtonsTest, ABusyPrimaryButtonIsFadedStillAndDeaf) {
  style(S::ink);
  int taps = 0;
  auto* b = new PrimaryButton({QStringLiteral("Créer"), QStringLiteral("valider"), [&] { ++taps; }, true, false}, window_.get());
  b->show();
  EXPECT_FALSE(b->isButtonEnabled());
  EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
  enter(b);
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
  const ButtonLook l = b->look();
  EXPECT_DOUBLE_EQ(l.opacity, 0.55);
  EXPECT_TRUE(l.shadows.empty());
  EXPECT_EQ(l.offset, QPointF());
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 0);
  EXPECT_DOUBLE_EQ(b->shownOpacity(), 0.55);

  b->setBusy(false);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(b->height(), 48);  // 40 and the 4 px room around the face
}

TEST_F(ButtonsTest, SecondaryAndPageArrowLooks) {
  const AppPalette p = buildPalette(false, QStringLiteral("brown"));
  style(S::board);
  EXPECT_EQ(secondaryButtonLook(false, false, true, false).fill, withAlpha(p.ink, 0.06));
  EXPECT_EQ(secondaryButtonLook(true, false, true, true).fill, withAlpha(p.danger, 0.14));
  EXPECT_EQ(secondaryButtonLook(true, false, true, true).label, p.danger);
  EXPECT_DOUBLE_EQ(secondaryButtonLook(false, false, false, false).opacity, 0.45);
  style(S::ink);
  EXPECT_EQ(secondaryButtonLook(true, true, true, false).offset, QPointF(1.5, 1.5));
  style(S::balloon);
  EXPECT_EQ(secondaryButtonLook(false, false, true, false).radius, CornerRadii::all(99));

  auto* back = new PageArrowButton(QStringLiteral("Page précédente"), QStringLiteral("retour"), {}, window_.get());
  EXPECT_DOUBLE_EQ(back->look().opacity, 0.35);
  EXPECT_EQ(back->tip()->config().shortcut, QStringLiteral("←"));
  EXPECT_EQ(back->tip()->config().message, QStringLiteral("Page précédente"));
  EXPECT_EQ(PageArrowButton::arrowKeyFor(QStringLiteral("suivant")), QStringLiteral("→"));
  style(S::ink);
  EXPECT_EQ(pageArrowButtonLook(true, true, true).shadows[0].offset, QPointF(0, 0));
  EXPECT_EQ(pageArrowButtonLook(true, false, true).fill, p.accent);
}

TEST_F(ButtonsTest, StepperCandidatesAndTolerance) {
  struct Case {
    double value, delta, min, max;
    std::optional<double> reported;
  } cases[] = {
      {1, -1, 1, 10, std::nullopt}, {1, +1, 1, 10, 2.0},     {2.6, -1, 1, 10, 2.0}, {2.6, +1, 1, 10, 4.0},
      {9.0000000005, +1, 1, 10, 10.0}, {10, +1, 1, 10, std::nullopt}, {1.5, -1, 0, 10, 1.0}, {-1.5, +1, -5, 5, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + (c.delta > 0 ? " plus" : " minus"));
    EXPECT_EQ(stepperCandidate(c.value, c.delta, c.min, c.max), c.reported);
  }
  EXPECT_EQ(formatStepperValue(2.5), QStringLiteral("3"));
  EXPECT_EQ(formatStepperValue(-2.5), QStringLiteral("-3"));

  std::vector<double> reported;
  NumberStepper stepper({1, 1, 10, QStringLiteral("px"), false, [&](double v) { reported.push_back(v); }}, window_.get());
  EXPECT_FALSE(stepper.minusButton()->isActionEnabled());
  EXPECT_TRUE(stepper.plusButton()->isActionEnabled());
  QTest::mouseClick(stepper.plusButton(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(stepper.minusButton(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(reported, std::vector<double>{2});
  EXPECT_TRUE(stepper.plusButton()->tip()->config().message.isEmpty());
  EXPECT_EQ(stepper.minusButton()->label(), QStringLiteral("−"));
}

TEST_F(ButtonsTest, WorkingDotsHopInTurnAndRestUnderReducedMotion) {
  for (int i = 0; i < 3; ++i) {
    const WorkingDot still = workingDot(i, 0.37, true);
    EXPECT_DOUBLE_EQ(still.alpha, 0.6);
    EXPECT_DOUBLE_EQ(still.bottomMargin, 2);
  }
  // Dot 0 at the top of its hop when t = 0.25; dot 1 a fifth later; resting in the second half.
  EXPECT_NEAR(workingDot(0, 0.25, false).bottomMargin, 6, 1e-9);
  EXPECT_NEAR(workingDot(0, 0.25, false).alpha, 1.0, 1e-9);
  EXPECT_NEAR(workingDot(1, 0.45, false).bottomMargin, 6, 1e-9);
  EXPECT_DOUBLE_EQ(workingDot(0, 0.75, false).bottomMargin, 2);
  EXPECT_DOUBLE_EQ(workingDot(0, 0.75, false).alpha, 0.35);
  // The modulo never goes negative: dot 2 at t = 0.1 is at m = 0.7, resting.
  EXPECT_DOUBLE_EQ(workingDot(2, 0.1, false).bottomMargin, 2);
  EXPECT_NEAR(workingDot(2, 0.65, false).bottomMargin, 6, 1e-9);
}

}  // namespace
}  // namespace quvrel::test

namespace quvrel::test {
namespace {

// A lifted face casts its raised shadow on the parent, past the button's own box.
TEST_F(ButtonsTest, RaisedShadowsReachPastTheButton) {
  style(WindowStyle::tone);
  QWidget host;
  host.resize(300, 160);
  fillWhite(host);
  auto* b = new PrimaryButton({QStringLiteral("Enregistrer"), {}, [] {}, false, false}, &host);
  b->move(60, 40);
  host.show();
  enter(b);
  QTest::qWait(150);
  const QImage image = host.grab().toImage();
  // 6 px below the button's widget box, under the face's centre.
  const QColor below = image.pixelColor(b->x() + b->width() / 2, b->y() + b->height() + 6);
  EXPECT_LT(below.red(), 255);
  const QColor far = image.pixelColor(5, 5);
  EXPECT_EQ(far, QColor(Qt::white));
}

// Every primary button of a parent casts its hard ink shadow, whatever the order in which the
// buttons were made and whichever of them is busy (a busy one has none).
TEST_F(ButtonsTest, EverySiblingCastsItsOwnShadow) {
  style(S::ink);
  struct Case {
    const char* name;
    int count;
    int busy;  // index of the busy button, or -1
  };
  const Case cases[] = {{"two", 2, -1}, {"two, the last busy", 2, 1}, {"three, the last busy", 3, 2},
                        {"three, the first busy", 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    host.resize(700, 120);
    fillWhite(host);
    std::vector<PrimaryButton*> buttons;
    for (int i = 0; i < c.count; ++i) {
      auto* b = new PrimaryButton({QStringLiteral("Enregistrer"), {}, [] {}, i == c.busy, false}, &host);
      b->move(20 + 200 * i, 30);
      buttons.push_back(b);
    }
    host.show();
    QTest::qWait(200);  // the busy button's fade
    const QImage image = host.grab().toImage();
    for (int i = 0; i < c.count; ++i) {
      SCOPED_TRACE(i);
      const PrimaryButton* b = buttons[size_t(i)];
      // 2 px under the face (4 px inside the widget's lower edge), left of its centre.
      const QPoint under(b->x() + b->width() / 3, b->y() + b->height() - 4 + 2);
      if (i == c.busy)
        EXPECT_EQ(image.pixelColor(under), QColor(Qt::white));
      else
        EXPECT_EQ(hexOf(image.pixelColor(under)), hexOf(themeHardShadowColour()));
    }
  }
}

// A control that repaints only itself after its shadow changed still gets the shadow's whole
// reach repainted on its parent, not just the part under the control.
TEST_F(ButtonsTest, APartialRepaintBringsTheWholeShadowAlong) {
  QWidget host;
  host.resize(200, 200);
  fillWhite(host);
  auto* control = new QWidget(&host);
  control->setGeometry(80, 80, 20, 20);
  QColor colour = Qt::red;
  new OutsetShadow(control, QMargins(30, 30, 30, 30), [&colour](QPainter& p) { p.fillRect(QRect(-25, -25, 70, 70), colour); });
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  const auto shown = [&host](QPoint at) { return host.screen()->grabWindow(host.winId()).toImage().pixelColor(at); };
  QTest::qWait(50);
  ASSERT_EQ(shown(QPoint(60, 60)), QColor(Qt::red));
  colour = Qt::blue;
  control->update();  // the control alone, as a hover or animation step does
  QTest::qWait(100);
  EXPECT_EQ(shown(QPoint(90, 90)), QColor(Qt::blue));
  EXPECT_EQ(shown(QPoint(60, 60)), QColor(Qt::blue));
  EXPECT_EQ(shown(QPoint(20, 20)), QColor(Qt::white));
}

// A shadow shows over what its parent shows beneath the control (a canvas filling the parent),
// and that stays the one a press in the shadow reaches.
TEST_F(ButtonsTest, AShadowShowsOverTheSiblingBeneathAndLetsThePointerThrough) {
  QWidget host;
  host.resize(200, 200);
  auto* cover = new QWidget(&host);  // made first: beneath the control
  cover->setGeometry(host.rect());
  fillWhite(*cover);
  auto* control = new QWidget(&host);
  control->setGeometry(80, 80, 20, 20);
  new OutsetShadow(control, QMargins(30, 30, 30, 30), [](QPainter& p) { p.fillRect(QRect(-25, -25, 70, 70), Qt::red); });
  host.show();
  const QImage image = host.grab().toImage();
  EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
  EXPECT_EQ(host.childAt(60, 60), cover);
  control->hide();
  EXPECT_EQ(host.grab().toImage().pixelColor(60, 60), QColor(Qt::white)) << "no shadow without its control";
}

}  // namespace
}  // namespace quvrel::test
