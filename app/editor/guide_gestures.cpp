// The gestures that place a drawing aid: the ruler from two points; the template, moved by a
// drag or, with the constraint held, scaled by a vertical one; a vanishing point dragged; a joint
// of the pose mannequin dragged, or the whole figure.
#include <algorithm>
#include <cmath>

#include "editor/canvas_gesture.h"
#include "editor/editor_controller.h"

namespace quvrel {

namespace {

class RulerGesture final : public CanvasGesture {
 public:
  using CanvasGesture::CanvasGesture;
  Gesture kind() const override { return Gesture::placeRuler; }
  void update(QPointF point, double) override { editor_.placeRuler(start_, point); }
  void complete() override {
    editor_.guides().setRulerPlacing(false);
    editor_.showStatus(editor_.texts().textOr(QStringLiteral("ruler_set"), QStringLiteral("Règle posée")));
  }
  bool cancel() override {
    editor_.guides().setRulerPlacing(false);
    editor_.refreshRuler();
    return false;
  }
};

class TemplateGesture final : public CanvasGesture {
 public:
  TemplateGesture(EditorController& editor, QPointF start)
      : CanvasGesture(editor, start),
        positionAtStart_(editor.guides().templatePosition()),
        scaleAtStart_(editor.guides().templateScale()) {}
  Gesture kind() const override { return Gesture::placeTemplate; }
  void update(QPointF point, double) override {
    if (editor_.tools().shapes().constrain) {
      // A drag up by a third of the drawing area (at least 120 px) scales by 2.4.
      const QSizeF area = editor_.canvasViewport().value_or(QSizeF(1200, 800));
      const double h = std::max(area.height() / 3, 120.0);
      const double factor = std::pow(2.4, (start_.y() - point.y()) / h);
      editor_.guides().placeTemplate(positionAtStart_, scaleAtStart_ * factor);
    } else {
      editor_.guides().placeTemplate(templateMovedBy(positionAtStart_, start_, point, editor_.mirror().canvasToSheet(),
                                                     QSizeF(editor_.canvasSize())),
                                     scaleAtStart_);
    }
    editor_.raiseCanvasRevision();
    editor_.notify();
  }
  bool cancel() override {
    editor_.guides().placeTemplate(positionAtStart_, scaleAtStart_);
    editor_.raiseCanvasRevision();
    return false;
  }

 private:
  QPointF positionAtStart_;
  double scaleAtStart_;
};

// A guide's handle dragged: when it ends, however, the guide forgets which handle it was.
class GuideHandleGesture : public CanvasGesture {
 public:
  using CanvasGesture::CanvasGesture;
  void complete() override { forget(); }
  bool cancel() override {
    forget();
    return CanvasGesture::cancel();
  }
  void stop() override { forget(); }

 protected:
  virtual void forget() = 0;
};

class VanishingPointGesture final : public GuideHandleGesture {
 public:
  using GuideHandleGesture::GuideHandleGesture;
  Gesture kind() const override { return Gesture::vanishing; }
  void update(QPointF point, double) override {
    editor_.setVanishingPoint(editor_.guides().draggedPoint().value_or(0), point);
  }

 private:
  void forget() override {
    editor_.guides().setDraggedPoint(std::nullopt);
    editor_.raiseOverlayRevision();
    editor_.notify();
  }
};

// A joint of the pose mannequin, with the joints hanging from it, or in move mode the whole figure.
class PoseGesture final : public GuideHandleGesture {
 public:
  using GuideHandleGesture::GuideHandleGesture;
  Gesture kind() const override { return Gesture::joint; }
  void update(QPointF point, double) override {
    const PoseGuide& pose = editor_.guides().pose();
    if (pose.moveMode)
      editor_.dragPoseFigure(point);
    else
      editor_.movePoseJoint(pose.draggedJoint.value_or(0), point);
  }

 private:
  void forget() override {
    PoseGuide& pose = editor_.guides().pose();
    pose.draggedJoint.reset();
    pose.lastDragPoint.reset();
    editor_.raiseOverlayRevision();
    editor_.notify();
  }
};

}  // namespace

std::unique_ptr<CanvasGesture> startRulerPlacing(EditorController& editor, QPointF point) {
  return std::make_unique<RulerGesture>(editor, point);
}

std::unique_ptr<CanvasGesture> startTemplatePlacing(EditorController& editor, QPointF point) {
  return std::make_unique<TemplateGesture>(editor, point);
}

std::unique_ptr<CanvasGesture> startVanishingPointDrag(EditorController& editor, QPointF point) {
  const std::optional<int> index = editor.vanishingPointAt(point);
  if (!index) return nullptr;
  editor.guides().setDraggedPoint(index);
  editor.openGuideWindow(QStringLiteral("perspective"), point + QPointF(30, 24));
  editor.raiseOverlayRevision();
  return std::make_unique<VanishingPointGesture>(editor, point);
}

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

QPointF templateMovedBy(QPointF position, QPointF from, QPointF to, const QTransform& canvasToSheet, QSizeF sheet) {
  // The pointer's way on the sheet, whatever the zoom, turn or mirror of the view.
  const QPointF moved = canvasToSheet.map(to) - canvasToSheet.map(from);
  const double w = std::max(1.0, sheet.width()), h = std::max(1.0, sheet.height());
  return {std::clamp(position.x() + moved.x() / w, -1.0, 2.0), std::clamp(position.y() + moved.y() / h, -1.0, 2.0)};
}

}  // namespace quvrel
