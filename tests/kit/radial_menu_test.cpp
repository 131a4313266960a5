/*
 * Checks the ring menu at two levels. The geometry tests call the pure functions that place an
 * item at a given progress and give the progress of one item at a given time. The widget tests
 * open a menu through RadialMenuState and look at what the RadialMenu over the area shows and
 * does: the state holds the centre and the hovered item, and the ring follows it and sends clicks
 * and presses back.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <cmath>
#include <memory>

#include "kit/radial_menu.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

TEST(RadialGeometryTest, ThreeItemsStandAtMinusNinetyThirtyAndHundredFifty) {
  const QPointF c(200, 200);
  // The first item stands straight up, as y grows downwards, and the others follow at 360 / 3 =
  // 120 degrees: -90, 30, 150.
  const double expected[] = {-90, 30, 150};
  for (int i = 0; i < 3; ++i) {
    const QPointF p = radialItemCentre(i, 3, 1, c) - c;
    EXPECT_NEAR(std::hypot(p.x(), p.y()), 78, 1e-9);
    EXPECT_NEAR(std::atan2(p.y(), p.x()) * 180 / M_PI, expected[i], 1e-9) << i;
  }
  // At progress 0 an item still sits on the centre, whatever its angle.
  EXPECT_EQ(radialItemCentre(1, 3, 0, c), c);
}

TEST(RadialGeometryTest, ItemsSpringOutOneAfterAnotherAndFoldTogether) {
  EXPECT_DOUBLE_EQ(radialItemValue(0, 0, true), 0);
  // Time is a fraction of 420 ms. At 18 ms item 0 is under way while item 1 is only about to
  // start, and at 260 ms item 0 has arrived.
  EXPECT_GT(radialItemValue(0, 18.0 / 420, true), 0);
  EXPECT_DOUBLE_EQ(radialItemValue(1, 18.0 / 420, true), 0);  // starts 18 ms later
  EXPECT_DOUBLE_EQ(radialItemValue(0, 260.0 / 420, true), 1);
  double peak = 0;
  // The spring passes its goal on the way, so the whole run is sampled to find the highest value
  // instead of trusting one moment.
  for (double t = 0; t <= 1; t += 0.01) peak = std::max(peak, radialItemValue(0, t, true));
  EXPECT_GT(peak, 1.0);  // overshoots
  // Folding has no delay per item: items 0 and 3 share the same value at half time.
  EXPECT_DOUBLE_EQ(radialItemValue(0, 0.5, false), radialItemValue(3, 0.5, false));
  EXPECT_LT(radialItemValue(0, 0.5, false), 0.5);  // ease-in
}

class RadialMenuTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // With reduced motion the tests can read positions and click right after open, without waiting
    // for the spring.
    KitSettings::instance().setReducedMotion(true);
    window_ = std::make_unique<QWidget>();
    window_->resize(600, 500);
    area_ = new QWidget(window_.get());
    area_->setGeometry(0, 0, 600, 500);
    state_ = new RadialMenuState(window_.get());
    ring_ = new RadialMenu(state_, area_);
    window_->show();
  }
  void TearDown() override {
    // The area goes with its window, so area_ must not be used after this line; the widgets go
    // before the base fixture is torn down.
    window_.reset();
    KitTest::TearDown();
  }
  std::vector<IconLabelItem> items() {
    // The first action logs whether the menu still has a centre when it runs, which is how the
    // order of closing and acting is proved. The last field tells whether an item is enabled.
    return {{QStringLiteral("Annuler"), QStringLiteral("retour"), {}, [this] { log.push_back(state_->centre() ? "open" : "closed"); }, true},
            {QStringLiteral("Refaire"), QStringLiteral("suivant"), {}, [this] { log.push_back("redo"); }, false},
            {QStringLiteral("Pipette"), QStringLiteral("palette"), {}, [] {}, true}};
  }
  std::vector<QString> log;
  std::unique_ptr<QWidget> window_;
  QWidget* area_ = nullptr;
  RadialMenuState* state_ = nullptr;
  RadialMenu* ring_ = nullptr;
};

TEST_F(RadialMenuTest, OpensAtTheCentreAndATapClosesBeforeRunningTheAction) {
  state_->open({300, 250}, items());
  ASSERT_EQ(ring_->faces().size(), 3u);
  EXPECT_EQ(ring_->shownCentre(), std::optional<QPointF>(QPointF(300, 250)));
  // Item 0 is centred 78 above (300, 250), at (300, 172); half a button of 25 off each side gives
  // the corner (275, 147).
  EXPECT_EQ(ring_->faces()[0]->geometry().topLeft(), QPoint(300 - 25, 250 - 78 - 25));
  // A click on a disabled item is swallowed: it neither runs the action nor closes the menu.
  QTest::mouseClick(ring_->faces()[1], Qt::LeftButton, {}, QPoint(20, 20));  // disabled
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(state_->centre().has_value());
  QTest::mouseClick(ring_->faces()[0], Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(log, std::vector<QString>{QStringLiteral("closed")});
  EXPECT_FALSE(ring_->shownCentre().has_value());
}

TEST_F(RadialMenuTest, HoverIsReportedOnlyWhileOpenAndAPressElsewhereCloses) {
  state_->setRadialHover(1);
  EXPECT_EQ(state_->hovered(), std::nullopt);  // closed: nothing stored
  state_->open({300, 250}, items());
  // The event is sent straight to the face, so the test does not depend on where the real pointer
  // is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(ring_->faces()[2], &enter);
  EXPECT_EQ(state_->hovered(), std::optional<int>(2));
  QTest::mousePress(area_, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(state_->centre().has_value());
  QTest::mouseRelease(area_, Qt::LeftButton, {}, QPoint(20, 20));
}

// The items' soft shadows show in full around every item, though the ring takes the pointer only
// on its buttons: a press in a shadow still goes to what lies beneath.
TEST_F(RadialMenuTest, EveryItemCastsItsWholeShadowWhichLetsThePointerThrough) {
  // On plain white any shadow, however faint, brings the red channel below 255.
  fillWhite(*area_);
  state_->open({300, 250}, items());
  const QImage image = window_->grab().toImage();
  for (const RadialItemFace* face : ring_->faces()) {
    SCOPED_TRACE(face->item().label.toStdString());
    // 6 px below the face's 56 × 56 box, under its centre: inside the shadow, outside the ring.
    const QPoint below(face->x() + 25, face->geometry().bottom() + 6);
    EXPECT_LT(image.pixelColor(below).red(), 255);
    // The area starts at the window's corner, so the face's position can be used as a window
    // position here.
    EXPECT_EQ(window_->childAt(below), area_);
  }
  // A corner far from the ring stays white, so the darkening above comes from the shadows and not
  // from a veil over the whole area.
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

}  // namespace
}  // namespace quvrel::test
