// The gestures that draw a mark the engine keeps as one history step: a stroke, a stamp, a shape
// and a gradient, and how a brush begins one of them (or places the ruler).
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "editor/canvas_gesture.h"
#include "editor/editor_controller.h"
#include "editor/engine_failures.h"

namespace quvrel {

namespace {

// A mark that the engine stops as it stands when the gesture ends early: what it drew stays.
class MarkGesture : public CanvasGesture {
 public:
  using CanvasGesture::CanvasGesture;
  bool marks() const override { return true; }
  bool cancel() override {
    stopMark();
    return true;
  }
  void stop() override { stopMark(); }

 protected:
  virtual void stopMark() = 0;
};

class StrokeGesture final : public MarkGesture {
 public:
  using MarkGesture::MarkGesture;
  Gesture kind() const override { return Gesture::stroke; }
  void update(QPointF point, double pressure) override {
    engineStrokeTo(editor_.session(), point.x(), point.y(), pressure);
    editor_.scheduleRefresh();
  }
  void complete() override { engineEndStroke(editor_.session()); }

 protected:
  void stopMark() override { engineStopStroke(editor_.session()); }
};

class StampGesture final : public MarkGesture {
 public:
  using MarkGesture::MarkGesture;
  Gesture kind() const override { return Gesture::stamp; }
  void update(QPointF point, double) override {
    engineStampDrag(editor_.session(), start_.x(), start_.y(), point.x(), point.y());
    editor_.scheduleRefresh();
  }
  void complete() override { engineEndStamp(editor_.session()); }

 protected:
  void stopMark() override { engineStopStamp(editor_.session()); }
};

class ShapeGesture final : public MarkGesture {
 public:
  using MarkGesture::MarkGesture;
  Gesture kind() const override { return Gesture::shape; }
  void update(QPointF point, double) override {
    ToolState& tools = editor_.tools();
    // Holding or releasing the constraint mid-drag begins the shape again under the new one.
    if (tools.constraintChangedSinceBegin() && tools.shapes().kind) {
      tools.beginShape();
      engineBeginShape(editor_.session(), *tools.shapes().kind, tools.shapeSettings());
    }
    engineShapeDrag(editor_.session(), start_.x(), start_.y(), point.x(), point.y());
    editor_.scheduleRefresh();
  }
  void complete() override {
    engineEndShape(editor_.session());
    editor_.tools().finishShape();
  }

 protected:
  void stopMark() override { engineStopShape(editor_.session()); }
};

class GradientGesture final : public MarkGesture {
 public:
  using MarkGesture::MarkGesture;
  Gesture kind() const override { return Gesture::gradient; }
  void update(QPointF point, double) override {
    const GradientSettings settings = editor_.tools().gradientSettings();
    engineGradientDrag(editor_.session(), start_.x(), start_.y(), point.x(), point.y(), settings);
    editor_.scheduleRefresh();
  }
  void complete() override { engineCommitPreview(editor_.session()); }

 protected:
  void stopMark() override { engineStopGradient(editor_.session()); }
};

std::unique_ptr<CanvasGesture> beginStroke(EditorController& editor, QPointF point, double pressure) {
  const DrawingSession session = editor.session();
  if (!engineBeginStroke(session, point.x(), point.y(), pressure)) {
    const std::optional<LayerInfo> layer = editor.currentLayer();
    if (layer && layer->locked) {
      editor.showStatus(layerLockedText(editor.texts()));
      return nullptr;
    }
    // A selection may keep the stroke out; without it the stroke may begin.
    editor.dropSelection();
    if (!engineBeginStroke(session, point.x(), point.y(), pressure)) {
      // The other refusal: a layer that is not shown takes no paint, and says so.
      if (layer && !layer->visible)
        editor.showStatus(editor.texts().textOr(QStringLiteral("layer_hidden"), QStringLiteral("Calque masqué")));
      return nullptr;
    }
  }
  editor.scheduleRefresh();
  return std::make_unique<StrokeGesture>(editor, point);
}

}  // namespace

// A brush draws a shape when one is chosen, else a stamp or a stroke by the brush; while the ruler
// is being placed, its drag places the ruler instead.
std::unique_ptr<CanvasGesture> startMark(EditorController& editor, QPointF point, double pressure) {
  if (editor.guides().rulerPlacing()) return startRulerPlacing(editor, point);
  const DrawingSession session = editor.session();
  ToolState& tools = editor.tools();
  if (tools.shapes().kind) {
    if (!engineBeginShape(session, *tools.shapes().kind, tools.shapeSettings())) {
      editor.showStatus(layerLockedText(editor.texts()));
      return nullptr;
    }
    tools.beginShape();
    return std::make_unique<ShapeGesture>(editor, point);
  }
  if (engineIsStampBrush(session)) {
    if (!engineBeginStamp(session)) {
      editor.showStatus(layerLockedText(editor.texts()));
      return nullptr;
    }
    auto stamp = std::make_unique<StampGesture>(editor, point);
    engineStampDrag(session, point.x(), point.y(), point.x(), point.y());
    editor.scheduleRefresh();
    return stamp;
  }
  return beginStroke(editor, point, pressure);
}

std::unique_ptr<CanvasGesture> startGradient(EditorController& editor, QPointF point, double) {
  try {
    engineBeginGradient(editor.session());
  } catch (...) {
    editor.reportCommandFailure(QStringLiteral("beginGradient"), std::current_exception(), true);
    return nullptr;
  }
  return std::make_unique<GradientGesture>(editor, point);
}

}  // namespace quvrel
