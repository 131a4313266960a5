// The gestures that place a drawing aid: the ruler from two points, and the template, moved by a
// drag or, with the constraint held, scaled by a vertical one.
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
    // Drags are measured against the drawing area (1200 × 800 before it is known).
    const QSizeF area = editor_.canvasViewport().value_or(QSizeF(1200, 800));
    const double width = std::max(1.0, area.width()), height = std::max(1.0, area.height());
    if (editor_.tools().shapes().constrain) {
      const double h = std::max(height / 3, 120.0);
      const double factor = std::pow(2.4, (start_.y() - point.y()) / h);
      editor_.guides().placeTemplate(positionAtStart_, std::clamp(scaleAtStart_ * factor, 0.2, 4.0));
    } else {
      editor_.guides().placeTemplate(
          QPointF(std::clamp(positionAtStart_.x() + (point.x() - start_.x()) / width, -1.0, 2.0),
                  std::clamp(positionAtStart_.y() + (point.y() - start_.y()) / height, -1.0, 2.0)),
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

}  // namespace

std::unique_ptr<CanvasGesture> startRulerPlacing(EditorController& editor, QPointF point) {
  return std::make_unique<RulerGesture>(editor, point);
}

std::unique_ptr<CanvasGesture> startTemplatePlacing(EditorController& editor, QPointF point) {
  return std::make_unique<TemplateGesture>(editor, point);
}

}  // namespace quvrel
