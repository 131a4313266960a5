#pragma once

#include <QPointF>

#include <cstdint>
#include <optional>

#include "kit/radial_menu.h"

namespace quvrel {

// The pressure calibration: while calibrating, the lightest and the firmest touch of the pen.
struct PressureCalibration {
  bool calibrating = false;
  double lowest = 1.0;
  double highest = 0.0;
  double last = 0.0;
};

// What the canvas's gestures keep in the editor besides the pending gesture: the hover position
// and the selection handle under it, the quick tool ring, the template's placement when its drag
// began, the history position when the gesture began, and the pressure calibration.
struct CanvasGestureState {
  std::optional<QPointF> hover;
  int hoveredHandle = 0;
  RadialMenuState quickRing;
  QPointF templatePositionAtStart{0.5, 0.5};
  double templateScaleAtStart = 1.0;
  std::int64_t historyAtStart = 0;
  PressureCalibration pressure;
};

}  // namespace quvrel
