/*
 * Carries one canvas gesture at a time from press to end. start chooses the gesture and holds it
 * in gesture_, update feeds it points, and complete, cancel, withdraw or end takes it out again.
 * Failures while starting, updating, completing or cancelling go to the editor's report. Pressure
 * learning and the hovered selection handle are kept alongside and do not need a gesture.
 */
#include "editor/gesture_road.h"

#include <algorithm>

#include "bridge/engine_calls.h"
#include "editor/editor_controller.h"

namespace quvrel {

bool GestureRoad::start(QPointF point, double pressure) {
  try {
    recordPressureSample(pressure);
    const Panel open = editor_.openPanel();
    // The layers panel may stay open while drawing; another open panel closes at the press.
    if (open != Panel::none && open != Panel::layers) editor_.setOpenPanel(Panel::none);
    // Taken before the gesture can edit, so that withdraw can tell whether the mark added a step.
    historyAtStart_ = editor_.historyPosition();
    gesture_.reset();
    const Guides& guides = editor_.guides();
    // The order sets who gets the press: a template being placed, then a pose joint, then a
    // vanishing point, and last the current tool. A press on a joint thus drags it even with a
    // brush chosen.
    if (guides.templatePlacing() && guides.currentTemplate())
      gesture_ = startTemplatePlacing(editor_, point);
    else if ((gesture_ = startPoseDrag(editor_, point)))
      editor_.notify();
    else if ((gesture_ = startVanishingPointDrag(editor_, point)))
      editor_.notify();
    else if (const GestureStart begin = gestureStartFor(editor_.tools().currentKind())) {
      // A mark, fill or selection is an edit: the engine keeps an adjustment being tried first.
      const ToolKind kind = editor_.tools().currentKind();
      if (kind != ToolKind::cursor && kind != ToolKind::eyedropper && kind != ToolKind::lettering)
        editor_.settleAdjustment();
      gesture_ = begin(editor_, point, pressure);
    }
    // False when the tool has no starter, or when its starter gave no gesture.
    return gesture_ != nullptr;
  } catch (...) {
    gesture_.reset();
    editor_.reportCommandFailure(QStringLiteral("startGesture"), std::current_exception(), true);
    return false;
  }
}

void GestureRoad::update(QPointF point, double pressure) {
  recordPressureSample(pressure);
  // This second owner keeps the gesture alive through its own update, even if gesture_ is emptied
  // meanwhile.
  const std::shared_ptr<CanvasGesture> gesture = gesture_;
  if (!gesture) return;
  try {
    gesture->update(point, pressure);
  } catch (...) {
    editor_.reportCommandFailure(QStringLiteral("updateGesture"), std::current_exception(), true);
  }
}

void GestureRoad::complete() {
  // Moving the pointer out empties gesture_ before the work begins, so a gesture that throws is
  // not left behind as the current one.
  const std::shared_ptr<CanvasGesture> gesture = std::move(gesture_);
  try {
    if (gesture) gesture->complete();
    editor_.scheduleRefresh();
    editor_.reloadEngineState(QSet<qint64>{qint64(engineCurrentLayerId(editor_.session()))});
  } catch (...) {
    editor_.reportCommandFailure(QStringLiteral("completeGesture"), std::current_exception(), true);
  }
}

void GestureRoad::cancel() {
  const std::shared_ptr<CanvasGesture> gesture = std::move(gesture_);
  try {
    bool marked = false;
    // With no gesture held, the engine is still told to stop its stroke.
    if (gesture)
      marked = gesture->cancel();
    else
      engineStopStroke(editor_.session());
    editor_.scheduleRefresh();
    // The engine keeps what a mark drew when it is ended early: its history and layers moved.
    if (marked) editor_.reloadEngineState(QSet<qint64>{qint64(engineCurrentLayerId(editor_.session()))});
  } catch (...) {
    editor_.reportCommandFailure(QStringLiteral("cancelGesture"), std::current_exception(), false);
  }
}

void GestureRoad::withdraw() {
  // Asked before cancel, which empties gesture_.
  const bool marking = gesture_ && gesture_->marks();
  cancel();
  if (!marking) return;
  // If start saw position 4 and the ended mark made it 5, that step is undone. If it is still 4,
  // an undo would take away an earlier edit.
  try {
    // The engine keeps an ended mark as one history step: that step goes again.
    if (editor_.historyPosition() != historyAtStart_ && engineUndo(editor_.session())) editor_.syncAfterEngineEdit();
  } catch (...) {
    editor_.reportCommandFailure(QStringLiteral("withdrawGesture"), std::current_exception(), false);
  }
}

void GestureRoad::end() {
  // Unlike complete and cancel, this neither refreshes nor reloads, and a failure in stop reaches
  // the caller.
  if (const std::shared_ptr<CanvasGesture> gesture = std::move(gesture_)) gesture->stop();
}

bool GestureRoad::hoverAt(std::optional<QPointF> position) {
  hover_ = position;
  // Zero means no handle, and stays so outside the canvas, without a selection or its tool, or
  // when the engine call fails.
  int handle = 0;
  if (position && editor_.tools().isSelectionTool() && editor_.selection().exists()) {
    try {
      handle = int(engineSelectionHandleAt(editor_.session(), position->x(), position->y()));
    } catch (...) {
      editor_.reportEngineFailure(QStringLiteral("engine.selectionHandleAt"), std::current_exception());
    }
  }
  // Only a change is answered with true: going from 0 to 3 is one, the next move over 3 is not.
  if (handle == hoveredHandle_) return false;
  hoveredHandle_ = handle;
  return true;
}

void GestureRoad::recordPressureSample(double pressure) {
  PressureLearning& l = pressure_;
  l.lastPenPressure = pressure;
  // The negated test also turns away NaN, which would otherwise reach the learned range. The last
  // pressure is recorded either way.
  if (!l.learning || !(pressure > 0.01)) return;
  l.learnedLow = std::min(l.learnedLow, pressure);
  l.learnedHigh = std::max(l.learnedHigh, pressure);
}

void GestureRoad::setLearningPressure(bool on) {
  const double last = pressure_.lastPenPressure;
  // Starting and stopping both reset the learned range; only the last pressure is carried over.
  pressure_ = PressureLearning{};
  pressure_.learning = on;
  pressure_.lastPenPressure = last;
}

}  // namespace quvrel
