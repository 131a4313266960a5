// The editor's pose mannequin over the recording engine: placing and removing a pose, its size
// and mirror, the joint and whole-figure drags that the gesture road starts before any tool, and
// the figure kept on the sheet while the view zooms and pans. None of it reaches the engine.
#include "bridge/engine_function_ids.h"
#include "canvas/pose_mannequin.h"
#include "editor_fixture.h"

namespace quvrel::test {
namespace {

using J = Joint;

void expectNear(const PoseMannequin& a, const PoseMannequin& b, double tolerance) {
  for (int i = 0; i < kPoseJointCount; ++i) {
    SCOPED_TRACE(valueName(Joint(i)).toStdString());
    EXPECT_NEAR(a.joints[std::size_t(i)].x(), b.joints[std::size_t(i)].x(), tolerance);
    EXPECT_NEAR(a.joints[std::size_t(i)].y(), b.joints[std::size_t(i)].y(), tolerance);
  }
}

class PoseEditor : public EditorTest {
 protected:
  // An editor over a view of the given zoom and offset.
  std::unique_ptr<EditorController> viewedEditor(double zoom = 1, double tx = 0, double ty = 0) {
    fake().setStandingReply(functionId::engineViewState, viewReply(zoom, tx, ty));
    auto editor = settledEditor();
    editor->refreshView();
    clearCalls();
    return editor;
  }
  void moveView(EditorController& editor, double zoom, double tx, double ty) {
    fake().setStandingReply(functionId::engineViewState, viewReply(zoom, tx, ty));
    editor.refreshView();
  }
  // A press that a tool would turn into a stroke.
  void strokesDraw() {
    fake().setStandingReply(functionId::engineIsStampBrush, boolReply(false));
    fake().setStandingReply(functionId::engineBeginStroke, boolReply(true));
  }
  static const PoseMannequin& sheetFigure(const EditorController& editor) { return *editor.guides().pose().figure; }
  static QPointF shown(const EditorController& editor, J joint) { return editor.shownPose()->at(joint); }
};

TEST_F(PoseEditor, APoseIsPlacedInTheDrawingAreaAndTheSameIdRemovesIt) {
  auto editor = settledEditor();
  int revision = editor->canvasRevision();
  editor->togglePose(QStringLiteral("debout"));
  ASSERT_TRUE(editor->poseShown());
  EXPECT_EQ(editor->poseId(), "debout");
  EXPECT_EQ(editor->canvasRevision(), revision + 1);
  EXPECT_EQ(editor->status(), "pose_on");
  // Before the canvas is laid out, in 1200 × 800.
  EXPECT_NEAR(sheetFigure(*editor).at(J::head).x(), 600, 1e-9);
  EXPECT_NEAR(sheetFigure(*editor).at(J::head).y(), 146.56, 1e-9);
  EXPECT_NEAR(sheetFigure(*editor).bounds().top(), 112 + 0.06 * 576, 1e-9);

  // An id of no standard pose stands, under its own id; that id again removes it.
  editor->togglePoseMove();
  editor->togglePose(QStringLiteral("inconnue"));
  EXPECT_EQ(editor->poseId(), "inconnue");
  EXPECT_EQ(sheetFigure(*editor), poseFigureInBox(QStringLiteral("debout"), poseBoxIn({1200, 800})));
  EXPECT_TRUE(editor->poseMoveMode()) << "placing keeps the move mode";
  revision = editor->canvasRevision();
  editor->togglePose(QStringLiteral("inconnue"));
  EXPECT_FALSE(editor->poseShown());
  EXPECT_EQ(editor->poseId(), "");
  EXPECT_DOUBLE_EQ(editor->poseSizeFactor(), 1);
  EXPECT_FALSE(editor->poseMoveMode());
  EXPECT_EQ(editor->status(), "pose_off");
  EXPECT_EQ(editor->canvasRevision(), revision + 1);
  EXPECT_TRUE(callIds().isEmpty()) << "a guide only: nothing goes to the drawing";
}

TEST_F(PoseEditor, TheSizeIsClampedAndScalesAboutTheMiddleAndMirroringTwiceChangesNothing) {
  auto editor = settledEditor();
  int revision = editor->canvasRevision();
  editor->setPoseScale(2);
  EXPECT_DOUBLE_EQ(editor->poseSizeFactor(), 1) << "no figure, no size";
  EXPECT_EQ(editor->canvasRevision(), revision);

  editor->togglePose(QStringLiteral("course"));
  const PoseMannequin placed = sheetFigure(*editor);
  editor->setPoseScale(5);
  EXPECT_DOUBLE_EQ(editor->poseSizeFactor(), 3);
  EXPECT_NEAR(sheetFigure(*editor).bounds().height(), 3 * placed.bounds().height(), 1e-9);
  EXPECT_NEAR(sheetFigure(*editor).bounds().center().x(), placed.bounds().center().x(), 1e-9);
  editor->setPoseScale(1);
  expectNear(sheetFigure(*editor), placed, 1e-9);
  revision = editor->canvasRevision();
  editor->setPoseScale(1);
  EXPECT_EQ(editor->canvasRevision(), revision) << "the same size changes nothing";
  editor->setPoseScale(0.1);
  EXPECT_DOUBLE_EQ(editor->poseSizeFactor(), 0.25);

  const PoseMannequin small = sheetFigure(*editor);
  editor->mirrorPose();
  EXPECT_GT(sheetFigure(*editor).at(J::handRight).y(), small.at(J::handRight).y())
      << "the raised hand is the left one now";
  editor->mirrorPose();
  expectNear(sheetFigure(*editor), small, 1e-9);
  editor->setPoseScale(1);
  expectNear(sheetFigure(*editor), placed, 1e-9);
  // Placing again starts at its own size.
  editor->setPoseScale(2);
  editor->togglePose(QStringLiteral("saut"));
  EXPECT_DOUBLE_EQ(editor->poseSizeFactor(), 1);

  editor->togglePose(QStringLiteral("saut"));
  revision = editor->canvasRevision();
  editor->mirrorPose();
  EXPECT_EQ(editor->canvasRevision(), revision + 1) << "mirroring no figure still repaints";
  EXPECT_FALSE(editor->poseShown());
}

TEST_F(PoseEditor, AJointDraggedCarriesItsDependantsAndOpensThePoseWindowBesideThePointer) {
  auto editor = settledEditor();
  editor->togglePose(QStringLiteral("debout"));
  const PoseMannequin placed = sheetFigure(*editor);
  const QPointF press = shown(*editor, J::elbowLeft) + QPointF(3, 4);
  ASSERT_TRUE(editor->startGesture(press, 1));
  EXPECT_EQ(editor->gesture(), Gesture::joint);
  EXPECT_EQ(editor->guideWindowKind(), "pose");
  EXPECT_EQ(editor->guideWindowOffset(), press + QPointF(30, 24));
  EXPECT_EQ(editor->canvasGuides().highlightedJoint, int(J::elbowLeft));
  editor->updateGesture(press + QPointF(40, 10), 1);
  const PoseMannequin& dragged = sheetFigure(*editor);
  EXPECT_EQ(dragged.at(J::elbowLeft), press + QPointF(40, 10)) << "the joint goes under the pointer";
  EXPECT_EQ(dragged.at(J::handLeft) - placed.at(J::handLeft), dragged.at(J::elbowLeft) - placed.at(J::elbowLeft));
  EXPECT_EQ(dragged.at(J::shoulderLeft), placed.at(J::shoulderLeft));
  EXPECT_EQ(dragged.at(J::handRight), placed.at(J::handRight));
  editor->completeGesture();
  EXPECT_EQ(editor->gesture(), Gesture::none);
  EXPECT_EQ(editor->guides().pose().draggedJoint, std::nullopt);
  EXPECT_EQ(editor->canvasGuides().highlightedJoint, std::nullopt);
  EXPECT_EQ(countCalls(functionId::engineBeginStroke), 0);

  // A drag cut short by another drawing forgets its joint; the figure stays.
  ASSERT_TRUE(editor->startGesture(shown(*editor, J::kneeRight), 1));
  editor->attachSession(DrawingSession::adopt(0x5e56, 0, fake().library()));
  EXPECT_EQ(editor->canvasGuides().highlightedJoint, std::nullopt);
  EXPECT_TRUE(editor->poseShown());

  // The joint under a hovering pointer is the one drawn larger.
  editor->hoverAt(shown(*editor, J::head));
  EXPECT_EQ(editor->canvasGuides().highlightedJoint, int(J::head));
  editor->hoverAt(std::nullopt);
  EXPECT_EQ(editor->canvasGuides().highlightedJoint, std::nullopt);
}

TEST_F(PoseEditor, InMoveModeAPressNearTheFigureMovesItWholeAndFartherTheToolDraws) {
  auto editor = settledEditor();
  strokesDraw();
  // No figure: the tool works as usual.
  EXPECT_EQ(editor->poseJointAt({600, 146}), std::nullopt);
  EXPECT_FALSE(editor->isNearPose({600, 146}));
  ASSERT_TRUE(editor->startGesture({600, 146}, 1));
  EXPECT_EQ(editor->gesture(), Gesture::stroke);
  editor->completeGesture();

  editor->togglePose(QStringLiteral("debout"));
  editor->togglePoseMove();
  const PoseMannequin placed = sheetFigure(*editor);
  const QRectF box = placed.bounds();
  const QPointF press(box.left() - 20, box.center().y());
  ASSERT_EQ(editor->poseJointAt(press), std::nullopt);
  ASSERT_TRUE(editor->startGesture(press, 1));
  EXPECT_EQ(editor->gesture(), Gesture::joint);
  editor->updateGesture(press + QPointF(10, 5), 1);
  editor->updateGesture(press + QPointF(15, -5), 1);
  expectNear(sheetFigure(*editor), placed.mapped(QTransform::fromTranslate(15, -5)), 1e-9);
  editor->completeGesture();

  clearCalls();
  ASSERT_TRUE(editor->startGesture(QPointF(sheetFigure(*editor).bounds().left() - 23, box.center().y()), 1));
  EXPECT_EQ(editor->gesture(), Gesture::stroke) << "23 px off the figure the brush draws";
  EXPECT_EQ(countCalls(functionId::engineBeginStroke), 1);
  editor->completeGesture();

  // Closing the guide window ends the move mode; off it, only a joint starts a drag.
  editor->closeGuideWindow();
  EXPECT_FALSE(editor->poseMoveMode());
  ASSERT_TRUE(editor->startGesture(QPointF(sheetFigure(*editor).bounds().left() - 20, box.center().y()), 1));
  EXPECT_EQ(editor->gesture(), Gesture::stroke);
  editor->cancelGesture();
}

TEST_F(PoseEditor, TheFigureStaysOnTheSheetWhileTheViewZoomsAndPans) {
  auto editor = viewedEditor(1, 0, 0);
  editor->setCanvasViewport({1000, 700});
  // Placed, sized, mirrored and an arm dragged, at zoom 1.
  editor->togglePose(QStringLiteral("course"));
  editor->setPoseScale(1.3);
  editor->mirrorPose();
  const QPointF hand = shown(*editor, J::handRight);
  ASSERT_TRUE(editor->startGesture(hand, 1));
  editor->updateGesture(hand + QPointF(-30, 25), 1);
  editor->completeGesture();
  const PoseMannequin onSheet = sheetFigure(*editor);

  // Zoomed twice about (400, 300), then panned by (−50, 30).
  moveView(*editor, 2, -400 - 50, -300 + 30);
  EXPECT_EQ(sheetFigure(*editor), onSheet) << "the view moves, the figure does not";
  EXPECT_EQ(editor->canvasGuides().pose, onSheet) << "the painter maps it through the view itself";
  for (int i = 0; i < kPoseJointCount; ++i) {
    SCOPED_TRACE(valueName(Joint(i)).toStdString());
    const QPointF there = onSheet.joints[std::size_t(i)] * 2 + QPointF(-450, -270);
    EXPECT_NEAR(editor->shownPose()->joints[std::size_t(i)].x(), there.x(), 1e-4);
    EXPECT_NEAR(editor->shownPose()->joints[std::size_t(i)].y(), there.y(), 1e-4);
    EXPECT_EQ(editor->poseJointAt(there), i) << "picked where it shows";
  }
  // The pick radius stays 22 px of the screen, not of the sheet.
  const QPointF head = shown(*editor, J::head);
  EXPECT_EQ(editor->poseJointAt(head + QPointF(0, -22)), int(J::head));
  EXPECT_EQ(editor->poseJointAt(head + QPointF(0, -22.5)), std::nullopt);

  // A drag of 20 canvas px moves the foot 10 sheet px.
  const QPointF foot = shown(*editor, J::footLeft);
  ASSERT_TRUE(editor->startGesture(foot, 1));
  editor->updateGesture(foot + QPointF(20, 0), 1);
  editor->completeGesture();
  EXPECT_NEAR(sheetFigure(*editor).at(J::footLeft).x(), onSheet.at(J::footLeft).x() + 10, 1e-4);

  // A new pose is laid out in the area as it shows now, and kept on the sheet.
  editor->togglePose(QStringLiteral("debout"));
  expectNear(*editor->shownPose(), poseFigureInBox(QStringLiteral("debout"), poseBoxIn({1000, 700})), 1e-4);
  EXPECT_NEAR(sheetFigure(*editor).at(J::head).x(), (500 + 450) / 2.0, 1e-4);
  EXPECT_TRUE(callsOf(functionId::engineBeginStroke).isEmpty());
}

TEST_F(PoseEditor, RemovingTheFigureClosesTheGuideWindowOnlyWhenItShowsThePose) {
  auto editor = settledEditor();
  editor->togglePose(QStringLiteral("debout"));
  editor->openGuideWindow(QStringLiteral("perspective"), QPointF(40, 50));
  editor->togglePose(QStringLiteral("debout"));
  EXPECT_EQ(editor->guideWindowKind(), "perspective");

  editor->togglePose(QStringLiteral("assis"));
  editor->openGuideWindow(QStringLiteral("pose"), std::nullopt);
  editor->togglePoseMove();
  editor->togglePose(QStringLiteral("assis"));
  EXPECT_EQ(editor->guideWindowKind(), "");
  EXPECT_FALSE(editor->poseMoveMode());
}

}  // namespace
}  // namespace quvrel::test
