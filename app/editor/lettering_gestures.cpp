// The lettering tools' gesture on the canvas, which the lettering controller runs, and the cursor's
// press, which turns into one over a bubble.
#include "editor/canvas_gesture.h"
#include "editor/editor_controller.h"
#include "lettering/lettering_controller.h"

namespace quvrel {

namespace {

class LetteringGesture final : public CanvasGesture {
 public:
  using CanvasGesture::CanvasGesture;
  Gesture kind() const override { return Gesture::lettering; }
  void update(QPointF point, double) override {
    last_ = point;
    editor_.lettering().pointerMove(point);
  }
  void complete() override { editor_.lettering().pointerUp(last_.value_or(start_)); }
  bool cancel() override {
    editor_.lettering().cancelGesture();
    return false;
  }

 private:
  std::optional<QPointF> last_;
};

}  // namespace

std::unique_ptr<CanvasGesture> startLetteringPress(EditorController& editor, QPointF point, double) {
  if (!editor.lettering().pointerDown(point)) return nullptr;
  return std::make_unique<LetteringGesture>(editor, point);
}

std::unique_ptr<CanvasGesture> startCursorPress(EditorController& editor, QPointF point, double pressure) {
  if (!editor.lettering().hasBubbleAt(point)) return nullptr;
  editor.selectTool(QString(tool_ids::bubble));
  return startLetteringPress(editor, point, pressure);
}

}  // namespace quvrel
