// The pose mannequin's drag: one joint with the joints that hang from it, or, in move mode, the
// whole figure. Either way the guide window shows the pose panel beside the pointer.
#include "editor/canvas_gesture.h"
#include "editor/editor_controller.h"

namespace quvrel {

namespace {

class PoseGesture final : public CanvasGesture {
 public:
  using CanvasGesture::CanvasGesture;
  Gesture kind() const override { return Gesture::joint; }
  void update(QPointF point, double) override {
    const PoseGuide& pose = editor_.guides().pose();
    if (pose.moveMode)
      editor_.dragPoseFigure(point);
    else
      editor_.movePoseJoint(pose.draggedJoint.value_or(0), point);
  }
  void complete() override { forget(); }
  bool cancel() override {
    forget();
    return CanvasGesture::cancel();
  }

 private:
  void forget() {
    PoseGuide& pose = editor_.guides().pose();
    pose.draggedJoint.reset();
    pose.lastDragPoint.reset();
    editor_.raiseOverlayRevision();
    editor_.notify();
  }
};

}  // namespace

std::unique_ptr<CanvasGesture> startPoseDrag(EditorController& editor, QPointF point) {
  std::optional<int> index = editor.poseJointAt(point);
  PoseGuide& pose = editor.guides().pose();
  if (pose.moveMode && editor.isNearPose(point)) index = index.value_or(0);
  if (!index) return nullptr;
  pose.draggedJoint = index;
  pose.lastDragPoint = point;
  editor.openGuideWindow(QStringLiteral("pose"), point + QPointF(30, 24));
  editor.raiseOverlayRevision();
  return std::make_unique<PoseGesture>(editor, point);
}

}  // namespace quvrel
