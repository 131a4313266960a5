// The gestures of the selection tools: a rectangle or a lasso drawn anew, or a move or transform
// of the selection held, when the press lands on it or on one of its handles.
#include "bridge/engine_calls.h"
#include "editor/canvas_gesture.h"
#include "editor/editor_controller.h"

namespace quvrel {

namespace {

// Both end by taking the engine's outline. The status says "Selection" only when the drag made
// one: not for a drag the engine was never asked about, nor after a refusal, whose own text the
// status already shows. A press beside the selection that never became a drag lets it go (its
// piece placed), as the transform went back to identity at the press.
class DrawnSelectionGesture : public CanvasGesture {
 public:
  using CanvasGesture::CanvasGesture;
  void complete() override {
    if (!asked_ && !refused_ && editor_.selection().exists()) {
      editor_.dropSelection();
      return;
    }
    editor_.refreshSelection();
    if (asked_ && !refused_ && editor_.selection().exists())
      editor_.showStatus(editor_.texts().textOr(QStringLiteral("sel_taken"), QStringLiteral("Sélection")));
  }

 protected:
  // Runs one engine call of the drag, remembering whether the engine refused it.
  template <typename Call>
  void ask(Call call) {
    try {
      call();
      asked_ = true;
    } catch (...) {
      refused_ = true;
      throw;
    }
  }

 private:
  bool asked_ = false;
  bool refused_ = false;
};

class RectangleGesture final : public DrawnSelectionGesture {
 public:
  using DrawnSelectionGesture::DrawnSelectionGesture;
  Gesture kind() const override { return Gesture::rectangle; }
  void update(QPointF point, double) override {
    ask([&] { engineSelectRect(editor_.session(), start_.x(), start_.y(), point.x(), point.y()); });
    editor_.refreshSelection();
  }
};

class LassoGesture final : public DrawnSelectionGesture {
 public:
  LassoGesture(EditorController& editor, QPointF start) : DrawnSelectionGesture(editor, start) {
    points_ = {start.x(), start.y()};
  }
  Gesture kind() const override { return Gesture::lasso; }
  void update(QPointF point, double) override {
    points_ << point.x() << point.y();
    // The engine takes a lasso of three points or more.
    if (points_.size() >= 6) {
      QList<float> points;
      for (double v : points_) points << float(v);
      ask([&] { engineSelectLasso(editor_.session(), points); });
    }
    editor_.refreshSelection();
  }

 private:
  QList<double> points_;
};

// A move or transform put back where it began when it is cancelled.
class HeldSelectionGesture : public CanvasGesture {
 public:
  using CanvasGesture::CanvasGesture;
  bool cancel() override {
    editor_.selection().restoreTransformAtStart();
    editor_.placeSelection();
    return false;
  }
};

// A move of the canvas in sheet pixels, which the transform's offsets are in: through the view's
// turn and zoom, undone.
QPointF sheetDelta(const EditorController& editor, QPointF canvas) {
  const std::optional<ViewState>& view = editor.viewState();
  if (!view || view->transform.size() < 4) return canvas;
  const QList<float>& t = view->transform;
  const double det = double(t[0]) * t[3] - double(t[1]) * t[2];
  if (det == 0) return canvas;
  return {(t[3] * canvas.x() - t[2] * canvas.y()) / det, (-t[1] * canvas.x() + t[0] * canvas.y()) / det};
}

class MoveGesture final : public HeldSelectionGesture {
 public:
  using HeldSelectionGesture::HeldSelectionGesture;
  Gesture kind() const override { return Gesture::move; }
  void update(QPointF point, double) override {
    SelectionState& selection = editor_.selection();
    TransformSettings moved = selection.transformAtStart();
    const QPointF d = sheetDelta(editor_, point - start_);
    moved.moveX = selection.transformAtStart().moveX + d.x();
    moved.moveY = selection.transformAtStart().moveY + d.y();
    selection.setTransform(moved);
    editor_.placeSelection();
  }
};

class TransformGesture final : public HeldSelectionGesture {
 public:
  TransformGesture(EditorController& editor, QPointF start, int handle)
      : HeldSelectionGesture(editor, start), handle_(handle) {}
  Gesture kind() const override { return Gesture::transform; }
  void update(QPointF point, double) override {
    SelectionState& selection = editor_.selection();
    TransformSettings next;
    try {
      next = engineTransformSelection(editor_.session(), selection.transformAtStart(), handle_, start_.x(), start_.y(),
                                      point.x(), point.y(), editor_.tools().shapes().constrain,
                                      selection.distortCorners());
    } catch (...) {
      editor_.reportCommandFailure(QStringLiteral("transformSelection"), std::current_exception(), true);
      return;
    }
    selection.setTransform(next);
    editor_.placeSelection();
  }

 private:
  int handle_;
};

std::unique_ptr<CanvasGesture> startSelection(EditorController& editor, QPointF point, bool lasso) {
  SelectionState& selection = editor.selection();
  if (selection.exists()) {
    const int handle = int(engineSelectionHandleAt(editor.session(), point.x(), point.y()));
    if (handle >= 1) {
      selection.keepTransformAtStart();
      return std::make_unique<TransformGesture>(editor, point, handle);
    }
    if (engineSelectionContains(editor.session(), point.x(), point.y())) {
      selection.keepTransformAtStart();
      return std::make_unique<MoveGesture>(editor, point);
    }
  }
  std::unique_ptr<CanvasGesture> drawn;
  if (lasso)
    drawn = std::make_unique<LassoGesture>(editor, point);
  else
    drawn = std::make_unique<RectangleGesture>(editor, point);
  selection.setTransform(SelectionState::identityTransform());
  return drawn;
}

}  // namespace

std::unique_ptr<CanvasGesture> startRectangleSelection(EditorController& editor, QPointF point, double) {
  return startSelection(editor, point, false);
}

std::unique_ptr<CanvasGesture> startLassoSelection(EditorController& editor, QPointF point, double) {
  return startSelection(editor, point, true);
}

}  // namespace quvrel
