// The pose mannequin on the canvas side: its joints and what follows a dragged one, picking, the
// standard poses and their placing, scaling and mirroring, the painter's geometry and pixels,
// the figure drawn through the view by the feedback layer, and the pose panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <set>

#include "canvas/canvas_feedback_painter.h"
#include "canvas/guide_window.h"
#include "canvas/perspective_panel.h"
#include "canvas/pose_mannequin.h"
#include "canvas/pose_mannequin_painter.h"
#include "canvas/pose_panel.h"
#include "fake_canvas_editor.h"
#include "fake_guide_editor.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/guide_toggle_row.h"
#include "kit/panel_texts.h"
#include "kit/slider_row.h"
#include "kit/theme.h"
#include "kit/value_slider.h"

namespace quvrel::test {
namespace {

using J = Joint;

// Every joint on its own spot: joint i at (100 + 10 i, 50 + 7 i).
PoseMannequin spread() {
  PoseMannequin f;
  // No two joints share an x or a y, so a joint that is moved by mistake, or mixed up with
  // another, shows in a comparison.
  for (int i = 0; i < kPoseJointCount; ++i) f.joints[std::size_t(i)] = QPointF(100 + 10 * i, 50 + 7 * i);
  return f;
}

// Compares joint by joint and names the joint in the trace, so a failure says which one is off.
// The checks do not stop at the first difference.
void expectNear(const PoseMannequin& a, const PoseMannequin& b, double tolerance = 1e-9) {
  for (int i = 0; i < kPoseJointCount; ++i) {
    SCOPED_TRACE(valueName(Joint(i)).toStdString());
    EXPECT_NEAR(a.joints[std::size_t(i)].x(), b.joints[std::size_t(i)].x(), tolerance);
    EXPECT_NEAR(a.joints[std::size_t(i)].y(), b.joints[std::size_t(i)].y(), tolerance);
  }
}

// Each row lists the full set of joints that must move. The loop goes over all joints, so it fails
// both for a dependant left behind and for a joint that should have stayed.
TEST(PoseMannequin, ADraggedJointCarriesItsDependantsAndNothingElse) {
  struct Case {
    const char* name;
    J joint;
    std::set<J> moved;
  };
  std::set<J> all;
  for (const J j : enumValues<Joint>()) all.insert(j);
  const Case cases[] = {
      {"the pelvis moves the whole figure", J::pelvis, all},
      {"the chest moves the head and both arms, not the legs", J::chest,
       {J::chest, J::neck, J::head, J::shoulderLeft, J::elbowLeft, J::handLeft, J::shoulderRight, J::elbowRight,
        J::handRight}},
      {"the neck moves the head", J::neck, {J::neck, J::head}},
      {"a shoulder moves its arm", J::shoulderRight, {J::shoulderRight, J::elbowRight, J::handRight}},
      {"a hip moves its leg", J::hipLeft, {J::hipLeft, J::kneeLeft, J::footLeft}},
      {"a knee moves its foot", J::kneeRight, {J::kneeRight, J::footRight}},
      {"a hand moves only itself", J::handLeft, {J::handLeft}},
      {"the head moves only itself", J::head, {J::head}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PoseMannequin before = spread();
    PoseMannequin f = before;
    const QPointF offset(13, -4);
    // moveJoint takes the target position of the joint, not an offset. The dependants must shift
    // by the difference between that target and the old place.
    f.moveJoint(int(c.joint), before.at(c.joint) + offset);
    for (const J j : enumValues<Joint>()) {
      SCOPED_TRACE(valueName(j).toStdString());
      EXPECT_EQ(f.at(j), before.at(j) + (c.moved.count(j) ? offset : QPointF())) << "rigidly, by the same offset";
    }
  }
  // An index out of range changes nothing.
  PoseMannequin f = spread();
  f.moveJoint(-1, {0, 0});
  f.moveJoint(kPoseJointCount, {0, 0});
  EXPECT_EQ(f, spread());
}

TEST(PoseMannequin, PickingTakesTheNearestJointWithinReachAndTheLaterOnATie) {
  PoseMannequin f;
  // Parks the other joints far out of reach, so only joints 2 and 9 can be picked.
  f.joints.fill(QPointF(1000, 1000));
  f.joints[2] = QPointF(90, 100);
  f.joints[9] = QPointF(110, 100);
  EXPECT_EQ(poseJointNear(f, {100, 100}), 9) << "both exactly 10 px away";
  EXPECT_EQ(poseJointNear(f, {99, 100}), 2) << "the nearer one";
  EXPECT_EQ(poseJointNear(f, {132, 100}), 9) << "22 px picks";
  EXPECT_EQ(poseJointNear(f, {132.01, 100}), std::nullopt) << "22.01 px does not";
  // Reach is a circle, not a square: 22 / √2 is about 15.56 px along each axis, well under 22, yet
  // the diagonal distance with the extra 0.01 is just over it.
  EXPECT_EQ(poseJointNear(f, {110 + 22 / std::sqrt(2.0), 100 + 22 / std::sqrt(2.0) + 0.01}), std::nullopt);
}

// The box (100, 100) to (160, 300) grows to (78, 78) to (182, 322). Its left and top edges belong
// to it, its right and bottom ones do not. QRectF::contains takes in all four edges, so using it
// here would change the rows for 182 and 322.
TEST(PoseMannequin, NearTheFigureIsItsBoxGrownBy22) {
  PoseMannequin f;
  f.joints.fill(QPointF(100, 200));
  f.joints[0] = QPointF(100, 100);
  f.joints[15] = QPointF(160, 300);
  EXPECT_EQ(f.bounds(), QRectF(100, 100, 60, 200));
  struct Case {
    const char* name;
    QPointF at;
    bool near;
  };
  const Case cases[] = {
      {"20 px left of the box", {80, 150}, true},
      {"23 px left of the box", {77, 150}, false},
      {"on the grown left edge", {78, 150}, true},
      {"on the grown top edge", {120, 78}, true},
      {"on the grown right edge", {182, 150}, false},
      {"just inside the grown right edge", {181.99, 150}, true},
      {"on the grown bottom edge", {120, 322}, false},
      {"23 px below", {120, 323}, false},
      {"inside", {130, 200}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isNearPoseFigure(f, c.at), c.near);
  }
}

TEST(PoseMannequin, StandardPosesAreLaidOutInTheirBox) {
  // The order matters as well: the panels' chips follow it, so chip 0 is "debout", chip 2 "course"
  // and chip 5 "montre" in the panel tests.
  EXPECT_EQ(standardPoseIds(), (QStringList{"debout", "marche", "course", "assis", "saut", "montre"}));
  // The drawing area before the canvas is laid out.
  const QRectF box = poseBoxIn({1200, 800});
  // On 1200 by 800 the box is 576 high, which is 0.72 of the height, and 241.92 wide, which is
  // 0.42 of its own height. It is centred, so the left edge is 600 − 120.96 = 479.04.
  EXPECT_NEAR(box.left(), 479.04, 1e-9);
  EXPECT_NEAR(box.top(), 112, 1e-9);
  EXPECT_NEAR(box.right(), 720.96, 1e-9);
  EXPECT_NEAR(box.bottom(), 688, 1e-9);
  const PoseMannequin standing = poseFigureInBox(QStringLiteral("debout"), box);
  EXPECT_NEAR(standing.at(J::head).x(), 600, 1e-9);
  // Joints are stored as fractions of the box: the head at 0.06 of the height gives 112 + 0.06 ×
  // 576 = 146.56.
  EXPECT_NEAR(standing.at(J::head).y(), 146.56, 1e-9);
  EXPECT_NEAR(standing.at(J::footRight).y(), 112 + 0.96 * 576, 1e-9);

  // In a box of size 1 at the origin the joints come out as their bare fractions.
  const QRectF unit(0, 0, 1, 1);
  EXPECT_EQ(poseFigureInBox(QStringLiteral("inconnue"), unit), poseFigureInBox(QStringLiteral("debout"), unit))
      << "an unknown id stands";
  // Each pose is its own, and the running one has its right hand up at the shoulders' height.
  std::set<std::vector<double>> seen;
  // Each pose is flattened to a list of its coordinates, since a std::set needs an ordering. The
  // insert reports false if an earlier pose had the same joints.
  for (const QString& id : standardPoseIds()) {
    std::vector<double> values;
    for (const QPointF& p : poseFigureInBox(id, unit).joints) values.insert(values.end(), {p.x(), p.y()});
    EXPECT_TRUE(seen.insert(values).second) << id.toStdString();
  }
  const PoseMannequin running = poseFigureInBox(QStringLiteral("course"), unit);
  EXPECT_EQ(running.at(J::handRight), QPointF(0.78, 0.26));
  EXPECT_EQ(running.at(J::footLeft), QPointF(0.2, 0.8));
}

// Scaling must keep the centre of the bounds, so that three times and then a third leads back to
// the start. Mirroring keeps the mean x, so doing it twice does the same.
TEST(PoseMannequin, ScalingAboutTheCentreAndMirroring) {
  const PoseMannequin before = poseFigureInBox(QStringLiteral("course"), QRectF(100, 50, 200, 400));
  PoseMannequin f = before;
  const QPointF centre = f.bounds().center();
  f.scaleAboutCentre(3);
  EXPECT_NEAR(f.bounds().center().x(), centre.x(), 1e-9);
  EXPECT_NEAR(f.bounds().height(), 3 * before.bounds().height(), 1e-9);
  f.scaleAboutCentre(1.0 / 3);
  expectNear(f, before);
  // Factors that are zero, negative or not a number would collapse, flip or destroy the figure,
  // and 1 has no effect; the joints must stay as they were.
  for (const double no : {0.0, -2.0, 1.0, std::nan("")}) {
    f = before;
    f.scaleAboutCentre(no);
    EXPECT_EQ(f, before) << no;
  }

  f = before;
  f.mirror();
  double mean = 0;
  for (const QPointF& p : before.joints) mean += p.x() / kPoseJointCount;
  // The left hand goes where the right one was, across the mean x.
  EXPECT_NEAR(f.at(J::handLeft).x(), 2 * mean - before.at(J::handRight).x(), 1e-9);
  EXPECT_EQ(f.at(J::handLeft).y(), before.at(J::handRight).y());
  EXPECT_NEAR(f.at(J::head).x(), 2 * mean - before.at(J::head).x(), 1e-9);
  f.mirror();
  expectNear(f, before);

  translatePoints(f, {5, -7});
  // QPointF compares approximately, which absorbs the rounding left by the two mirrorings.
  EXPECT_EQ(f.at(J::pelvis), before.at(J::pelvis) + QPointF(5, -7));
}

TEST(PoseMannequinPainter, BonesAndHeadFollowTheFigureHeightWithinTheirBounds) {
  // A figure h tall: head at the top, feet at the bottom, the neck `neck` below the head.
  const auto figure = [](double h, double neck) {
    // All other joints sit halfway down. The feet differ by 5 px, and the expected height of 600
    // shows that the lower foot counts.
    PoseMannequin f;
    f.joints.fill(QPointF(0, h / 2));
    f.joints[std::size_t(J::head)] = QPointF(0, 0);
    f.joints[std::size_t(J::neck)] = QPointF(0, neck);
    f.joints[std::size_t(J::footLeft)] = QPointF(-10, h);
    f.joints[std::size_t(J::footRight)] = QPointF(10, h - 5);
    return f;
  };
  EXPECT_DOUBLE_EQ(poseFigureHeight(figure(600, 50)), 600);
  // The width is the figure's height times the bone's factor, kept between 3 and 60: 600 × 0.085 =
  // 51, while 1000 × 0.085 = 85 is cut to 60.
  EXPECT_DOUBLE_EQ(poseBoneWidth(600, 0.085), 51) << "pelvis to chest";
  EXPECT_DOUBLE_EQ(poseBoneWidth(600, 0.032), 19.2) << "forearm";
  EXPECT_DOUBLE_EQ(poseBoneWidth(1000, 0.085), 60) << "capped";
  // Feet above the head: drawn as a figure 1 px tall.
  EXPECT_DOUBLE_EQ(poseFigureHeight(figure(-300, 50)), 1);
  // At height 1 each factor gives far less than 3, so the lower bound applies. Bones with factor 0
  // are left out of this check.
  for (const PoseBone& bone : poseBones())
    if (bone.factor != 0) EXPECT_DOUBLE_EQ(poseBoneWidth(1, bone.factor), 3);
  EXPECT_LE(poseHeadRadius(figure(-300, 50)), 0.2);
  // The head 100 px from the neck of a figure 300 tall: radius 60, an oval 90 by 114.
  EXPECT_DOUBLE_EQ(poseHeadRadius(figure(300, 100)), 60);
  // The oval is 1.5 radii wide and 1.9 radii high: 60 gives 90 and 114.
  EXPECT_EQ(poseHeadSize(60), QSizeF(90, 114));
  EXPECT_DOUBLE_EQ(poseHeadRadius(figure(300, 2)), 15) << "at least 0.05 of the height";
  EXPECT_EQ(poseBones().size(), 15u);
}

QImage paintFigure(const PoseMannequinPainter& painter) {
  QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  painter.paint(p, QSizeF(400, 400));
  // Ends the painter explicitly so that it no longer works on the image when that is handed back.
  p.end();
  return image;
}

TEST(PoseMannequinPainter, OnlyTheHighlightedJointIsDrawnLarger) {
  // Joints far apart on an empty page, each at the centre of a pixel, the figure 1 px tall so
  // that the bones stay thin.
  PoseMannequin f;
  // Lays the joints out in rows of four, 100 px apart. The extra 0.5 puts each on the centre of a
  // pixel, so the sampled pixels do not depend on rounding.
  for (int i = 0; i < kPoseJointCount; ++i)
    f.joints[std::size_t(i)] = QPointF(30.5 + (i % 4) * 100, 30.5 + (i / 4) * 100);
  // Puts the head level with the bottom row. No foot is then below it, so the height falls back to
  // 1 and the bones to their least width, away from the sampled pixels.
  f.joints[std::size_t(J::head)] = QPointF(30.5, 330.5);
  PoseMannequinPainter painter{f, std::nullopt};
  // The pixel 8 px above a joint (where no bone runs): inside a knob of radius 9, outside one of
  // 6 and its outline.
  const auto knobReaches = [&](const QImage& image, int joint) {
    // 8 px lies between the two knob sizes. More than half alpha counts as covered, so a faint
    // smoothed edge is not mistaken for a knob.
    const QPointF at = f.joints[std::size_t(joint)] - QPointF(0, 8);
    return qAlpha(image.pixel(int(at.x()), int(at.y()))) > 128;
  };
  const QImage plain = paintFigure(painter);
  painter.highlighted = int(J::elbowRight);
  const QImage lit = paintFigure(painter);
  EXPECT_FALSE(knobReaches(plain, int(J::elbowRight)));
  EXPECT_TRUE(knobReaches(lit, int(J::elbowRight)));
  EXPECT_FALSE(knobReaches(lit, int(J::handRight)));
  EXPECT_GT(qAlpha(lit.pixel(f.joints[std::size_t(J::handRight)].toPoint())), 128) << "every joint has its knob";
  EXPECT_TRUE(painter.bounds().contains(QRectF(f.bounds())));

  // Compares with a blank image of the same size and format, so even a single drawn pixel would
  // fail.
  EXPECT_TRUE(paintFigure(PoseMannequinPainter{}) == [] {
    QImage empty(400, 400, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    return empty;
  }()) << "no figure, nothing drawn";
}

TEST(PoseMannequinPainter, TheFeedbackLayerDrawsTheSheetFigureWhereTheViewShowsIt) {
  FakeCanvasEditor editor;
  PoseMannequin onSheet;
  // With all joints on one point the whole figure is drawn around a single spot, and the pixels
  // tell where that is.
  onSheet.joints.fill(QPointF(50, 60));
  editor.guides.pose = onSheet;
  // The view scales by 2 and then shifts by (30, −20): 2 × 50 + 30 = 130 and 2 × 60 − 20 = 100. A
  // painter that skipped the view would mark (50, 60) instead, which must stay empty.
  editor.view = viewAt(2, 30, -20);
  QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    CanvasFeedbackPainter{&editor}.paint(p, QSizeF(300, 300));
  }
  // Sheet (50, 60) shows at (130, 100).
  EXPECT_GT(qAlpha(image.pixel(130, 100)), 200);
  EXPECT_EQ(qAlpha(image.pixel(50, 60)), 0);
  EXPECT_TRUE(CanvasFeedbackPainter{&editor}.bounds().contains(QPointF(130, 100)));
  EXPECT_FALSE(CanvasFeedbackPainter{&editor}.bounds().contains(QPointF(50, 60)));
}

// Shows the pose panels inside a real window and clicks them with simulated mouse events. The fake
// editor records each request and holds the state that the panels show afterwards, so the tests
// check both directions.
class PosePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only some of the keys have a text. The gaps are used: a chip without one shows the key
    // itself.
    editor.texts_ = UiText(QStringLiteral("en"), {},
                           {{QStringLiteral("pose_course"), QStringLiteral("Running")},
                            {QStringLiteral("pose_hint"), QStringLiteral("Drag a joint")},
                            {QStringLiteral("pose_move_hint"), QStringLiteral("Drag it all")},
                            {QStringLiteral("pose_title"), QStringLiteral("Mannequin")}});
    host.resize(1000, 800);
    host.show();
    // A child is visible only while its window is shown, so the isVisible() checks need this. The
    // assertion ends the test here if the window does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  static void settle() {
    // Runs several rounds, because handling one event may post others, such as layout requests.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  FakeGuideEditor editor;
  // Owns the panels that the tests create with `new` and deletes them as its children. It is
  // declared after `editor` and so destroyed first, while the editor the panels work with still
  // exists.
  QWidget host;
};

TEST_F(PosePanels, TheGuideWindowsPosePanelPlacesSizesMovesMirrorsAndRemoves) {
  // Chooses the kind before the window is built, so the pose panel is the one shown.
  editor.windowKind = QStringLiteral("pose");
  auto* window = new GuideWindow(editor, &host);
  window->resize(window->sizeHint());
  window->show();
  settle();
  auto* panel = qobject_cast<PosePanel*>(window->kindPanel(QStringLiteral("pose")));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(window->perspectivePanel()->isVisible());

  ChipRow* chips = panel->poseChips();
  ASSERT_EQ(chips->count(), 6);
  EXPECT_EQ(chips->chip(2)->label(), "Running");
  EXPECT_EQ(chips->chip(5)->label(), "pose_montre") << "a missing text shows its key";
  QTest::mouseClick(chips->chip(2), Qt::LeftButton);
  settle();
  EXPECT_EQ(editor.calls.last(), "pose course");
  EXPECT_TRUE(chips->chip(2)->isSelected());
  EXPECT_FALSE(chips->chip(0)->isSelected());

  // The slider: 0.25 at its left end, 3 at its right; the text in whole percent.
  EXPECT_EQ(panel->sizeRow()->valueText(), "100 %");
  ValueSlider* slider = panel->sizeRow()->slider();
  // The last pixel inside the slider. It need not map to exactly 3, which is why the check below
  // asks for more than 2.9 and the text is compared with the factor that the editor received.
  const QPoint end(slider->width() - 1, slider->height() / 2);
  QTest::mousePress(slider, Qt::LeftButton, {}, end);
  QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
  EXPECT_TRUE(editor.calls.last().startsWith("poseScale ")) << editor.calls.last().toStdString();
  EXPECT_GT(editor.poseFactor, 2.9);
  settle();
  EXPECT_EQ(panel->sizeRow()->valueText(), poseSizeText(editor.poseFactor));

  EXPECT_EQ(panel->hint()->text(), "Drag a joint");
  QTest::mouseClick(panel->moveRow(), Qt::LeftButton);
  settle();
  EXPECT_EQ(editor.calls.last(), "poseMove");
  EXPECT_TRUE(panel->moveRow()->isOn());
  // The hint follows the mode: with the move row on, a drag moves the whole figure, and the text
  // says so.
  EXPECT_EQ(panel->hint()->text(), "Drag it all");
  QTest::mouseClick(panel->mirrorButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "mirrorPose");
  // The pose shown goes, whichever it is.
  QTest::mouseClick(panel->offButton(), Qt::LeftButton);
  settle();
  // The off button sends the id of the pose already shown, and asking for the same pose again
  // removes it. That is why the last call reads "pose course" although the figure goes.
  EXPECT_EQ(editor.calls.last(), "pose course");
  EXPECT_FALSE(editor.poseOn);
  EXPECT_FALSE(chips->chip(2)->isSelected());
}

TEST_F(PosePanels, TheTemplatesSectionOffersThePosesAndTheFiguresActionsWhileOneIsShown) {
  auto* section = new PoseSection(editor, &host);
  section->setFixedWidth(290);
  section->show();
  settle();
  EXPECT_EQ(section->caption()->text(), labelTextTransform(QStringLiteral("Mannequin")));
  EXPECT_EQ(section->poseChips()->count(), 6);
  // The actions stay hidden until a pose is chosen, since there is no figure to mirror or remove
  // yet.
  EXPECT_FALSE(section->figureActions()->isVisible());
  QTest::mouseClick(section->poseChips()->chip(0), Qt::LeftButton);
  settle();
  EXPECT_EQ(editor.calls.last(), "pose debout");
  EXPECT_TRUE(section->figureActions()->isVisible());
  EXPECT_EQ(section->hint()->text(), "Drag a joint");
  QTest::mouseClick(section->mirrorButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "mirrorPose");
  // A tap on the selected chip removes the figure, as the off button does.
  QTest::mouseClick(section->poseChips()->chip(0), Qt::LeftButton);
  // The panel is updated from the editor's state, so the pending events have to run before its
  // visibility is read.
  settle();
  EXPECT_FALSE(editor.poseOn);
  EXPECT_FALSE(section->figureActions()->isVisible());
}

TEST(PoseSize, SliderPlacesAndFactors) {
  struct Case {
    double factor, position;
    const char* text;
  };
  const Case cases[] = {{0.25, 0, "25 %"}, {1, 0.75 / 2.75, "100 %"}, {3, 1, "300 %"}, {1.5, 1.25 / 2.75, "150 %"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NEAR(poseSizePosition(c.factor), c.position, 1e-12);
    EXPECT_NEAR(poseScaleAt(c.position), c.factor, 1e-12);
    EXPECT_EQ(poseSizeText(c.factor), c.text);
  }
  // Values outside the range are held at its ends in both directions: a factor of 5 stays at the
  // right end, and a position of −1 gives the smallest factor.
  EXPECT_EQ(poseSizePosition(5), 1);
  EXPECT_EQ(poseScaleAt(-1), 0.25);
}

}  // namespace
}  // namespace quvrel::test
