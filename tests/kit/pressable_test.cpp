/*
 * Checks how a pressable area turns mouse events into hover, press and tap, and how its icon
 * button turns those states into colours, scale and opacity. The rule running through the tests is
 * that the area tracks the pointer at all times, while a plain area shows hover and press on its
 * face only once it has an action. Events are sent straight to the widget, and results are read
 * from callbacks, from accessors, or from the log of states handed to the face painter.
 */
#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <memory>

#include "kit/icon_button.h"
#include "kit/pressable_area.h"
#include "kit/theme.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

// Records the hover and press flags of each paint instead of drawing. The painter keeps a pointer
// to this object, so the log must still exist whenever the area paints.
struct FaceLog {
  std::vector<std::pair<bool, bool>> seen;
  PressableArea::FacePainter painter() {
    return [this](QPainter&, const QRectF&, bool h, bool p) { seen.emplace_back(h, p); };
  }
};

class PressableTest : public KitTest {
 protected:
  // The window is made after the base fixture is set up and destroyed before it is torn down, so
  // no widget outlives what the base provides.
  void SetUp() override {
    KitTest::SetUp();
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 200);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    KitTest::TearDown();
  }
  // The window is the parent and deletes the area, so tests never do. The area is 80 × 40, smaller
  // than the window, which leaves room to slide the pointer off it.
  template <typename Area = PressableArea>
  Area* area() {
    auto* a = new Area(window_.get());
    a->setGeometry(20, 20, 80, 40);
    a->show();
    return a;
  }
  static void enter(QWidget* w) { sendEnter(w); }
  static void leave(QWidget* w) { sendLeave(w); }
  // grab() renders at once, so the face painter has run by the time this returns.
  static void paint(QWidget* w) { w->grab(); }
  std::unique_ptr<QWidget> window_;
};

TEST_F(PressableTest, WithoutAnActionTheFaceNeverSeesHoverOrPressButHoverIsStillReported) {
  FaceLog face;
  std::vector<bool> hovers;
  PressableArea* a = area();
  a->setFacePainter(face.painter());
  a->setHoverCallback([&](bool h) { hovers.push_back(h); });
  a->setTip(QStringLiteral("Aide"));
  enter(a);
  QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 10));
  paint(a);
  EXPECT_EQ(a->cursor().shape(), Qt::ArrowCursor);
  EXPECT_FALSE(a->facePressed());
  for (const auto& [h, p] : face.seen) EXPECT_FALSE(h || p);
  leave(a);
  // The hover callback does not depend on an action, unlike the face.
  EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
  EXPECT_EQ(a->tip()->config().message, QStringLiteral("Aide"));

  // Given an action, the next build shows the hover that was tracked all along.
  enter(a);
  int taps = 0;
  a->setAction([&] { ++taps; });
  EXPECT_TRUE(a->faceHovered());
  EXPECT_EQ(a->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 1);
}

TEST_F(PressableTest, PressingSlidingOffAndReleasingOutsideCancels) {
  int taps = 0;
  std::vector<std::pair<bool, bool>> changes;
  PressableArea* a = area();
  a->setAction([&] { ++taps; });
  QObject::connect(a, &PressableArea::faceChanged, [&](bool h, bool p) { changes.emplace_back(h, p); });
  enter(a);
  QTest::mousePress(a, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(a->facePressed());
  // Positions are relative to the area, so (200, 150) is well outside its 80 × 40.
  QTest::mouseMove(a, QPoint(200, 150));
  EXPECT_FALSE(a->isPressed());
  QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(200, 150));
  EXPECT_EQ(taps, 0);
  // Entering, pressing and sliding off give one change each, and the release outside adds none.
  // Hover stays true at the end because no leave event was sent.
  EXPECT_EQ(changes, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}, {true, false}}));
  // A press released inside is a tap; a right click is not.
  QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(a, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 1);
}

TEST_F(PressableTest, TheAreaIsAButtonWithItsLabelEvenWithoutATip) {
  PressableArea* a = area();
  a->setLabel(QStringLiteral("Fermer"));
  a->setTip(QString());
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(a);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Button);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Fermer"));
  // An area without an action is announced as disabled. The same interface then follows setAction,
  // as it reads the state on each call.
  EXPECT_TRUE(iface->state().disabled);
  a->setAction([] {});
  EXPECT_FALSE(iface->state().disabled);
  EXPECT_TRUE(a->tip()->config().message.isEmpty());
}

TEST_F(PressableTest, HoverAreaShowsTheHoverWithoutAnAction) {
  // Unlike a plain PressableArea, this one shows hover on its face without any action.
  auto* h = area<HoverArea>();
  enter(h);
  EXPECT_TRUE(h->faceHovered());
  EXPECT_FALSE(h->isActionEnabled());
  EXPECT_EQ(h->cursor().shape(), Qt::ArrowCursor);
  leave(h);
  EXPECT_FALSE(h->faceHovered());
}

TEST_F(PressableTest, IconButtonLooks) {
  const AppPalette& p = AppPalette::current();
  // No action is set here, and that is what makes the button disabled in this first part.
  IconButton::Options o;
  o.label = QStringLiteral("Enregistrer");
  o.icon = QStringLiteral("disquette");
  o.selected = true;
  o.width = 34;
  o.radius = 9;
  auto* button = new IconButton(o, window_.get());
  button->show();
  // Selected and disabled: the selected look, faded, and deaf to taps.
  EXPECT_EQ(button->targetFill(), p.accentPale);
  EXPECT_EQ(button->targetIconColour(), p.accentStrong);
  EXPECT_DOUBLE_EQ(button->opacity(), 0.32);
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_DOUBLE_EQ(button->targetScale(), 1.0);  // a disabled button does not shrink
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
  // Only a width was given; the height takes the same value.
  EXPECT_EQ(button->size(), QSize(34, 34));
  // The label serves as the tip when no tip text is given.
  EXPECT_EQ(button->tip()->config().message, QStringLiteral("Enregistrer"));

  int taps = 0;
  o.selected = false;
  o.action = [&] { ++taps; };
  o.iconColour = p.muted;
  // The new options replace the old set on the same widget, so the action now enables it.
  button->setOptions(o);
  EXPECT_EQ(button->targetIconColour(), p.muted);
  EXPECT_EQ(button->targetFill().alpha(), 0);
  enter(button);
  EXPECT_EQ(button->targetFill(), p.hover);
  // The given icon colour holds only while idle; under the pointer the icon turns to ink.
  EXPECT_EQ(button->targetIconColour(), p.ink);
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  // The target is the value the animation heads for, so it can be checked without waiting.
  EXPECT_DOUBLE_EQ(button->targetScale(), 0.94);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 1);
  EXPECT_DOUBLE_EQ(button->opacity(), 1.0);
  paint(button);
}

}  // namespace
}  // namespace quvrel::test
