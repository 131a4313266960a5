#pragma once

#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <utility>
#include <map>
#include <optional>
#include <set>

#include "canvas/canvas_editor.h"

namespace quvrel {

namespace routing {
// A touch within this time after a pen event is a resting palm.
inline constexpr std::int64_t kPalmAfterPenUs = 700'000;
// A contact wider than this (radius of its major axis) is a palm, pen or not.
inline constexpr double kPalmRadius = 26.0;
inline constexpr int kLongPressMs = 550;
// A long press ends when its pointer strays farther than this.
inline constexpr double kLongPressTravel = 10.0;
// A multi-finger tap lasts at most this long and travels at most this far (both inclusive).
inline constexpr std::int64_t kTapMaxUs = 420'000;
inline constexpr double kTapMaxTravel = 26.0;
// The ring's centre stays this far inside each edge of the canvas.
inline constexpr double kRingMargin = 112.0;
// The band of the ring that highlights entries (inclusive), and the least distance of a choice.
inline constexpr double kRingInner = 24.0;
inline constexpr double kRingOuter = 128.0;
inline constexpr double kRingChoice = 24.0;
}  // namespace routing

enum class PointerKind { mouse, pen, touch };

// Mouse buttons as the routing counts them.
enum PointerButton : int { primaryButton = 1, secondaryButton = 2, middleButton = 4 };

// One pointer event in canvas pixels. Pressure and tilt are raw device values, normalised here.
struct PointerSample {
  PointerKind kind = PointerKind::mouse;
  int pointer = 0;
  QPointF position;
  int buttons = 0;
  std::int64_t timeUs = 0;
  // Pen: the eraser end rather than the tip.
  bool inverted = false;
  double pressure = 0.0;
  double pressureMin = 0.0;
  double pressureMax = 1.0;
  // Pen: angle from upright, and direction, both in radians.
  double tilt = 0.0;
  double orientation = 0.0;
  // Touch: radius of the contact's major axis.
  double radius = 0.0;
  // Movement since the previous event of this pointer (mouse pan).
  QPointF delta;
};

// Pressure handed to the editor: the pen's reading in its reported range, else 0.5.
double normalisedPressure(const PointerSample& sample);
// Tilt (0 upright to 1 flat) and orientation (radians) for the engine; zeros for non-pens.
std::pair<float, float> penTiltFor(const PointerSample& sample);
// The ring's centre for a press at `position`, kept the ring margin inside the canvas.
QPointF quickRingCentre(QPointF position, QSizeF canvasSize);
// The entry under `point` of a ring of `count` entries; entry 0 is centred at the top, clockwise.
std::optional<int> ringSectorAt(QPointF centre, QPointF point, int count);
// Zoom factor of a wheel scroll of `deltaY` logical pixels, positive scrolling down (zooming out).
double wheelZoomFactor(double deltaY);

// The canvas side the routing needs besides the editor.
class RoutingHost {
 public:
  virtual ~RoutingHost() = default;
  virtual void startLongPressTimer(int milliseconds) = 0;
  virtual void stopLongPressTimer() = 0;
  virtual bool hasFocus() const = 0;
  virtual void requestFocus() = 0;
  // The laid-out size of the canvas, (0, 0) before layout.
  virtual QSizeF canvasSize() const = 0;
};

// Tells mouse, pen and touch apart, rejects palms, runs one drawing gesture at a time through
// the editor, turns two fingers into view moves and multi-finger taps into undo and redo, pans
// with the middle button or the space bar, and opens the quick ring by long press or right click.
class PointerRouting {
 public:
  PointerRouting(CanvasEditor& editor, RoutingHost& host) : editor_(editor), host_(host) {}

  void pointerDown(const PointerSample& s);
  void pointerMove(const PointerSample& s);
  void pointerUp(const PointerSample& s) { pointerEnd(s, false); }
  void pointerCancel(const PointerSample& s) { pointerEnd(s, true); }
  // A mouse or pen moving with nothing pressed.
  void pointerHover(const PointerSample& s);
  // The long-press timer fired while the canvas is shown.
  void longPressFired();
  // The mouse left the canvas.
  void pointerLeft() { editor_.hoverAt(std::nullopt); }

  void setSpaceHeld(bool held) { spaceHeld_ = held; }
  bool spaceHeld() const { return spaceHeld_; }
  bool mousePanning() const { return mousePanning_; }
  std::optional<int> gesturePointer() const { return gesturePointer_; }
  std::optional<int> ringPointer() const { return ringPointer_; }
  std::optional<int> longPressPointer() const { return longPressPointer_; }
  bool isRejected(int pointer) const { return rejected_.count(pointer) != 0; }
  const std::map<int, QPointF>& touchPositions() const { return touchPositions_; }

 private:
  bool isPalm(const PointerSample& s) const;
  void pointerEnd(const PointerSample& s, bool cancelled);
  void multiFingerTap(int pointer, std::int64_t timeUs, bool cancelled);
  void startLongPress(int pointer, QPointF position);
  void cancelLongPress();
  // A gesture of the pen or the mouse ends there, keeping its mark; a finger's is withdrawn.
  void openRing(QPointF position, int pointer);
  void sendTilt(const PointerSample& s);
  // The running gesture of a touch that turned out to be something else is taken back.
  void withdrawRunningGesture();

  CanvasEditor& editor_;
  RoutingHost& host_;
  std::optional<int> gesturePointer_;
  PointerKind gestureKind_ = PointerKind::mouse;
  bool mousePanning_ = false;
  bool spaceHeld_ = false;
  std::map<int, QPointF> touchPositions_;
  std::map<int, QPointF> touchStarts_;
  int maxTouchCount_ = 0;
  double maxTouchTravel_ = 0.0;
  std::int64_t firstTouchTime_ = 0;
  std::optional<std::int64_t> lastPenTime_;
  std::set<int> rejected_;
  std::optional<int> ringPointer_;
  std::optional<int> longPressPointer_;
  QPointF longPressStart_;
};

}  // namespace quvrel
