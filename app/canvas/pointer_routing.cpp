/*
 * Sorts pointer samples into drawing, view moves, finger taps and the quick ring, and carries each
 * out through the editor. Free functions turn raw readings into plain numbers, while the class
 * remembers which pointer owns the gesture, the long press and the ring, one pointer at most for
 * each. A press passes a chain of checks that can claim it, and what is left over starts a
 * gesture; later moves and the end are matched against the stored owners. The host keeps the
 * long-press timer, which comes back through longPressFired.
 */
#include "canvas/pointer_routing.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/bounded.h"

namespace quvrel {

namespace {

double distance(QPointF a, QPointF b) { return QLineF(a, b).length(); }

}  // namespace

double normalisedPressure(const PointerSample& s) {
  if (s.kind != PointerKind::pen) return 0.5;
  const double range = s.pressureMax - s.pressureMin;
  if (!(range > 0) || !std::isfinite(s.pressure)) return 0.5;
  // A reading of 300 in a range of 0 to 1200 gives 0.25. Readings outside the reported range are
  // held to 0 or 1.
  return std::clamp((s.pressure - s.pressureMin) / range, 0.0, 1.0);
}

std::pair<float, float> penTiltFor(const PointerSample& s) {
  if (s.kind != PointerKind::pen) return {0.0f, 0.0f};
  // A tilt of π/4 gives 0.5, and a reading that is not finite counts as upright.
  const double tilt = std::isfinite(s.tilt) ? std::clamp(s.tilt / (std::numbers::pi / 2), 0.0, 1.0) : 0.0;
  const double orientation = std::isfinite(s.orientation) ? s.orientation : 0.0;
  return {float(tilt), float(orientation)};
}

QPointF quickRingCentre(QPointF position, QSizeF canvasSize) {
  // On a canvas 800 wide, a press at x = 20 centres the ring at 112 and one at 780 centres it at
  // 688.
  const double m = routing::kRingMargin;
  // On a canvas narrower than two margins the margin wins.
  return {bounded(position.x(), m, canvasSize.width() - m), bounded(position.y(), m, canvasSize.height() - m)};
}

std::optional<int> ringSectorAt(QPointF centre, QPointF point, int count) {
  if (count <= 0) return std::nullopt;
  const double dx = point.x() - centre.x(), dy = point.y() - centre.y();
  const double d = std::hypot(dx, dy);
  if (!(d >= routing::kRingInner && d <= routing::kRingOuter)) return std::nullopt;
  // With y pointing down atan2 grows clockwise from the right, and the added quarter turn moves
  // zero to the top. In a ring of 8, a point straight to the right gives a quarter turn and so
  // entry 2.
  double angle = std::atan2(dy, dx) + std::numbers::pi / 2;
  if (angle < 0) angle += 2 * std::numbers::pi;
  const long nearest = std::lround(angle / (2 * std::numbers::pi) * count);
  // Just left of the top the angle nears a full turn and rounds to count, which the remainder
  // brings back to entry 0.
  return int(((nearest % count) + count) % count);
}

// A scroll of 100 gives about 0.86. Factors multiply as scrolls add, so scrolling back by the same
// amount restores the zoom.
double wheelZoomFactor(double deltaY) { return std::pow(1.0015, -deltaY); }

bool PointerRouting::isPalm(const PointerSample& s) const {
  if (s.kind != PointerKind::touch) return false;
  // Needs an earlier pen event; until one has come, only the contact's size can mark a palm.
  if (lastPenTime_ && s.timeUs - *lastPenTime_ < routing::kPalmAfterPenUs) return true;
  return s.radius > routing::kPalmRadius;
}

void PointerRouting::sendTilt(const PointerSample& s) {
  const auto [tilt, orientation] = penTiltFor(s);
  editor_.setPenTilt(tilt, orientation);
}

void PointerRouting::withdrawRunningGesture() {
  if (!gesturePointer_) return;
  gesturePointer_.reset();
  editor_.withdrawGesture();
}

void PointerRouting::pointerDown(const PointerSample& s) {
  if (!host_.hasFocus()) host_.requestFocus();

  if (s.kind == PointerKind::pen) {
    lastPenTime_ = s.timeUs;
    // Has to come before touchPositions_ is cleared below, since that map is what tells a finger's
    // gesture from one of the mouse or the pen.
    if (gesturePointer_ && touchPositions_.count(*gesturePointer_)) withdrawRunningGesture();
    // The touches under the pen are a resting hand: rejected until they lift, and forgotten by
    // the tap count so that lifting them never reads as an undo or redo tap.
    for (const auto& [id, position] : touchPositions_) {
      rejected_.insert(id);
      touchStarts_.erase(id);
      if (ringPointer_ == id) ringPointer_.reset();
    }
    touchPositions_.clear();
    if (touchStarts_.empty()) {
      maxTouchCount_ = 0;
      maxTouchTravel_ = 0.0;
    }
    cancelLongPress();
  } else if (isPalm(s)) {
    // The id stays rejected until its end event, so its moves are ignored as well.
    rejected_.insert(s.pointer);
    return;
  }

  // The eraser end neither opens the ring with a button nor starts a long press, but it can still
  // run a gesture.
  const bool tip = s.kind == PointerKind::pen && !s.inverted;
  if ((s.kind == PointerKind::mouse || tip) && (s.buttons & secondaryButton)) {
    openRing(s.position, s.pointer);
    return;
  }
  // With the ring open, a press only closes it and starts no gesture.
  if (editor_.quickRingOpen()) {
    editor_.closeQuickRing();
    return;
  }
  if (s.kind == PointerKind::touch || tip) startLongPress(s.pointer, s.position);

  if (s.kind == PointerKind::touch) {
    // The first finger starts the tap's clock. The count keeps the highest number of fingers down
    // together, so the order in which they lift does not matter.
    if (maxTouchCount_ == 0) firstTouchTime_ = s.timeUs;
    touchStarts_[s.pointer] = s.position;
    maxTouchCount_ = std::max(maxTouchCount_, int(touchStarts_.size()));
    touchPositions_[s.pointer] = s.position;
    const std::size_t down = touchPositions_.size();
    if (down == 2) {
      // The first finger may already have begun a mark; it is withdrawn because two fingers move
      // the view.
      withdrawRunningGesture();
      return;
    }
    if (down > 2) return;
    // Tested after the touch is recorded, so in pen-only mode two fingers still move the view and
    // taps still count.
    if (editor_.penOnly()) return;
  } else {
    mousePanning_ = false;
    // Only one gesture runs at a time: another pointer's is completed, keeping its mark, before
    // this one can start.
    if (gesturePointer_ && *gesturePointer_ != s.pointer) {
      gesturePointer_.reset();
      editor_.completeGesture();
    }
    if ((s.kind == PointerKind::mouse && (s.buttons & middleButton)) || spaceHeld_) {
      mousePanning_ = true;
      return;
    }
  }

  if ((s.kind != PointerKind::mouse || (s.buttons & primaryButton)) && !gesturePointer_) {
    // Tilt goes first so that the editor has it when the gesture starts. If startGesture refuses,
    // no owner is stored and later moves of this pointer draw nothing.
    sendTilt(s);
    if (editor_.startGesture(s.position, normalisedPressure(s))) {
      gesturePointer_ = s.pointer;
      gestureKind_ = s.kind;
    }
  }
}

void PointerRouting::pointerMove(const PointerSample& s) {
  if (s.kind == PointerKind::pen) {
    lastPenTime_ = s.timeUs;
  } else {
    if (isRejected(s.pointer)) return;
    // A touch already being tracked is not rejected when its contact widens, so a stroke under way
    // goes on.
    if (isPalm(s) && !touchPositions_.count(s.pointer)) {
      rejected_.insert(s.pointer);
      return;
    }
  }

  if (longPressPointer_ == s.pointer && distance(s.position, longPressStart_) > routing::kLongPressTravel)
    cancelLongPress();

  // The ring's owner only highlights entries; returning here keeps it from drawing, hovering or
  // panning, even once the ring has closed.
  if (ringPointer_ == s.pointer) {
    if (editor_.quickRingOpen()) {
      const int count = int(editor_.quickTools().size());
      editor_.highlightRingEntry(ringSectorAt(editor_.quickRingCentre(), s.position, count));
    }
    return;
  }

  if (s.kind == PointerKind::touch) {
    auto start = touchStarts_.find(s.pointer);
    // Measures the farthest any finger strays from its own start, not the length of its path.
    if (start != touchStarts_.end()) maxTouchTravel_ = std::max(maxTouchTravel_, distance(s.position, start->second));
    auto here = touchPositions_.find(s.pointer);
    if (here != touchPositions_.end()) {
      if (touchPositions_.size() == 2) {
        QPointF other;
        for (const auto& [id, position] : touchPositions_)
          if (id != s.pointer) other = position;
        // The other finger is passed with the same place before and after, so each event adds just
        // this finger's share. The stored position is replaced afterwards because the old one is
        // needed here.
        editor_.viewTwoFinger(here->second, other, s.position, other);
        editor_.refreshView();
      }
      here->second = s.position;
    }
  }

  if (mousePanning_ && s.kind != PointerKind::touch) {
    editor_.viewPan(float(s.delta.x()), float(s.delta.y()));
    editor_.refreshView();
    return;
  }
  if (s.kind != PointerKind::touch) editor_.hoverAt(s.position);
  if (gesturePointer_ == s.pointer) {
    sendTilt(s);
    editor_.updateGesture(s.position, normalisedPressure(s));
  }
}

void PointerRouting::pointerHover(const PointerSample& s) {
  if (s.kind == PointerKind::pen) lastPenTime_ = s.timeUs;
  if (s.kind != PointerKind::touch) editor_.hoverAt(s.position);
}

void PointerRouting::pointerEnd(const PointerSample& s, bool cancelled) {
  if (s.kind == PointerKind::pen) lastPenTime_ = s.timeUs;
  // A rejected pointer leaves no trace, not even in the tap count.
  if (rejected_.erase(s.pointer)) return;
  // Runs before the ring's early returns, so a finger that opened the ring also leaves the tap
  // count.
  if (s.kind == PointerKind::touch) multiFingerTap(s.pointer, s.timeUs, cancelled);
  if (longPressPointer_ == s.pointer) cancelLongPress();

  if (ringPointer_ == s.pointer) {
    ringPointer_.reset();
    touchPositions_.erase(s.pointer);
    if (cancelled || !editor_.quickRingOpen()) return;
    const std::optional<int> entry = editor_.highlightedRingEntry();
    // Lifting without a choice leaves the ring open: no entry is highlighted, or the pointer is
    // within 24 px of the centre. The next accepted press closes it.
    if (!entry || distance(s.position, editor_.quickRingCentre()) <= routing::kRingChoice) return;
    const std::vector<QuickRingEntry> tools = editor_.quickTools();
    // The highlight dates from an earlier move, so its index is checked against the tools as they
    // are now.
    if (*entry < 0 || *entry >= int(tools.size()) || !tools[*entry].enabled) return;
    editor_.closeQuickRing();
    if (tools[*entry].action) tools[*entry].action();
    return;
  }

  touchPositions_.erase(s.pointer);
  if (s.kind == PointerKind::mouse) mousePanning_ = false;
  if (gesturePointer_ == s.pointer) {
    gesturePointer_.reset();
    if (cancelled) {
      editor_.cancelGesture();
    } else {
      // The lift point is added before completing, so the mark reaches the place where the pointer
      // left.
      editor_.updateGesture(s.position, normalisedPressure(s));
      editor_.completeGesture();
    }
  }
}

void PointerRouting::multiFingerTap(int pointer, std::int64_t timeUs, bool cancelled) {
  touchStarts_.erase(pointer);
  // Only the last finger to lift decides. Two fingers, the first down at 0 and the last up at
  // 300,000 µs, having strayed 5 px, undo; three would redo.
  if (!touchStarts_.empty()) return;
  // The tallies are cleared even when the tap does not qualify, so the next touch starts from
  // zero.
  const int count = std::exchange(maxTouchCount_, 0);
  const double travel = std::exchange(maxTouchTravel_, 0.0);
  const std::int64_t duration = timeUs - firstTouchTime_;
  if (cancelled || travel > routing::kTapMaxTravel || duration > routing::kTapMaxUs) return;
  if (count == 2)
    editor_.undo();
  else if (count == 3)
    editor_.redo();
}

void PointerRouting::startLongPress(int pointer, QPointF position) {
  host_.stopLongPressTimer();
  longPressPointer_ = pointer;
    longPressStart_ = position;
  host_.startLongPressTimer(routing::kLongPressMs);
}

void PointerRouting::cancelLongPress() {
  host_.stopLongPressTimer();
  longPressPointer_.reset();
}

void PointerRouting::longPressFired() {
  if (!longPressPointer_) return;
  // Taking the id out ends the long press. A firing that arrives after a cancel finds none and
  // returns above.
  const int pointer = *std::exchange(longPressPointer_, std::nullopt);
  openRing(longPressStart_, pointer);
}

void PointerRouting::openRing(QPointF position, int pointer) {
  host_.stopLongPressTimer();
  longPressPointer_.reset();
  if (gesturePointer_) {
    if (gestureKind_ == PointerKind::touch) {
      withdrawRunningGesture();
    } else {
      gesturePointer_.reset();
      editor_.completeGesture();
    }
  }
  // The pointer that opened the ring owns it, so one press can open it, slide to an entry and
  // choose by lifting.
  ringPointer_ = pointer;
  editor_.openQuickRing(quickRingCentre(position, host_.canvasSize()));
}

}  // namespace quvrel
