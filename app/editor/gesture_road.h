#pragma once

#include <QPointF>

#include <cstdint>
#include <memory>
#include <optional>

#include "editor/canvas_gesture.h"
#include "kit/radial_menu.h"

namespace quvrel {

class EditorController;

// The pen's latest pressure and, while the hand window learns the artist's range, the lightest
// and the firmest touch seen since it began.
struct PressureLearning {
  bool learning = false;
  double learnedLow = 1.0;
  double learnedHigh = 0.0;
  double lastPenPressure = 0.0;
};

// The canvas's pointer road through the editor: the gesture under way (begun from the tool in
// hand, see gestureStartFor), the hover position and the selection handle under it, the quick
// tool ring, and the pen's pressure and its learning. Every step runs its engine calls in a guard: a failure
// is journalled and shown, and the road goes on.
class GestureRoad {
 public:
  explicit GestureRoad(EditorController& editor) : editor_(editor) {}

  Gesture gesture() const { return gesture_ ? gesture_->kind() : Gesture::none; }
  // Answers whether a gesture began and wants the pointer's moves.
  bool start(QPointF point, double pressure);
  void update(QPointF point, double pressure);
  void complete();
  // Ends the gesture without its pointer-up; what it drew stays.
  void cancel();
  // Ends the gesture and takes back the history step its mark made.
  void withdraw();
  // Ends a mark under way without its pointer-up, outside any guard (the drawing is replaced).
  void end();

  // Records the hover position (none: the pointer left) and the selection handle under it;
  // answers whether the handle changed.
  bool hoverAt(std::optional<QPointF> position);
  std::optional<QPointF> hoverPosition() const { return hover_; }
  int hoveredHandle() const { return hoveredHandle_; }

  RadialMenuState& quickRing() { return quickRing_; }
  const RadialMenuState& quickRing() const { return quickRing_; }

  // Every pen sample: its pressure is the latest, and while learning one above 0.01 widens the
  // range seen.
  void recordPressureSample(double pressure);
  const PressureLearning& pressureLearning() const { return pressure_; }
  // Starts learning afresh (low 1, high 0), or ends it; the latest pressure stays.
  void setLearningPressure(bool on);

 private:
  EditorController& editor_;
  // Shared so that a gesture the road lets go of while it runs lives to the end of its call.
  std::shared_ptr<CanvasGesture> gesture_;
  std::int64_t historyAtStart_ = 0;
  std::optional<QPointF> hover_;
  int hoveredHandle_ = 0;
  RadialMenuState quickRing_;
  PressureLearning pressure_;
};

}  // namespace quvrel
