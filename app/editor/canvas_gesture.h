#pragma once

#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <memory>

#include "editor/gesture.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

class EditorController;

// One gesture on the canvas, from its pointer-down to its pointer-up, of one kind. The gesture
// road begins it from the tool in hand, then hands it the pointer's moves and its end.
class CanvasGesture {
 public:
  CanvasGesture(EditorController& editor, QPointF start) : editor_(editor), start_(start) {}
  virtual ~CanvasGesture() = default;
  CanvasGesture(const CanvasGesture&) = delete;
  CanvasGesture& operator=(const CanvasGesture&) = delete;

  virtual Gesture kind() const = 0;
  virtual void update(QPointF point, double pressure) = 0;
  // The pointer went up.
  virtual void complete() {}
  // Ends without the pointer-up; answers whether the engine kept a mark it had drawn. Unless a
  // gesture ends otherwise, the engine is told to stop a stroke.
  virtual bool cancel();
  // Ends a mark under way because its drawing is replaced; the other gestures just go.
  virtual void stop() {}
  // Whether it draws a mark that the engine keeps as one history step.
  virtual bool marks() const { return false; }

 protected:
  EditorController& editor_;
  QPointF start_;
};

// How a kind of tool begins at a point: the gesture it makes, or none when it made none (a tool
// that draws nothing, a refusal already shown, or a one-shot tool such as the fill, whose work is
// done). Throws what the engine throws.
using GestureStart = std::unique_ptr<CanvasGesture> (*)(EditorController& editor, QPointF point, double pressure);

// The table of tool kinds and their starts; every kind has its row (a new kind of tool adds one).
GestureStart gestureStartFor(ToolKind kind);

// The starts, by the file of their gestures: a brush's mark (a stroke, a stamp or a shape) and
// the gradient; the rectangle and the lasso, or the move or transform of the selection they grab;
// the ruler's placing, and the template's, which takes over from any tool while it is on.
std::unique_ptr<CanvasGesture> startMark(EditorController& editor, QPointF point, double pressure);
std::unique_ptr<CanvasGesture> startGradient(EditorController& editor, QPointF point, double pressure);
std::unique_ptr<CanvasGesture> startRectangleSelection(EditorController& editor, QPointF point, double pressure);
std::unique_ptr<CanvasGesture> startLassoSelection(EditorController& editor, QPointF point, double pressure);
std::unique_ptr<CanvasGesture> startRulerPlacing(EditorController& editor, QPointF point);
std::unique_ptr<CanvasGesture> startTemplatePlacing(EditorController& editor, QPointF point);
// The drag of the vanishing point under the point, which opens the guide window beside it; none
// when no point is there (or the guide is not a perspective).
std::unique_ptr<CanvasGesture> startVanishingPointDrag(EditorController& editor, QPointF point);
// The drag of the pose mannequin's joint under the point, or of the whole figure near the point
// while its move mode is on, which opens the guide window on the pose beside it; none when the
// point touches no part of a figure.
std::unique_ptr<CanvasGesture> startPoseDrag(EditorController& editor, QPointF point);

// The lettering tools' press (the lettering controller's gesture), and the cursor's, which becomes
// one when a bubble is under it and else does nothing.
std::unique_ptr<CanvasGesture> startLetteringPress(EditorController& editor, QPointF point, double pressure);
std::unique_ptr<CanvasGesture> startCursorPress(EditorController& editor, QPointF point, double pressure);

// A template's centre (fractions of the sheet) after the pointer moved from one canvas point to
// another, kept within −1..2.
QPointF templateMovedBy(QPointF position, QPointF from, QPointF to, const QTransform& canvasToSheet, QSizeF sheet);

}  // namespace quvrel
