/*
 * Changes the selection's outline and transform in memory only; the gestures place the result
 * through the editor. A drag first copies the transform, computes each step from that copy, and
 * restores it on cancel.
 */
#include "editor/selection_state.h"

#include <algorithm>

namespace quvrel {

TransformSettings SelectionState::identityTransform() {
  TransformSettings t;
  t.scaleX = 1.0;
  t.scaleY = 1.0;
  t.corners = QList<float>(8, 0.0f);
  return t;
}

bool SelectionState::isTransformAltered() const {
  // Moves, flips and quarter turns don't count, matching what resetSizeAndAngle leaves alone.
  return transform_.scaleX != 1 || transform_.scaleY != 1 || transform_.rotation != 0 ||
         std::any_of(transform_.corners.begin(), transform_.corners.end(), [](float v) { return v != 0; });
}

void SelectionState::flip(bool horizontal) {
  if (horizontal)
    transform_.flipH = !transform_.flipH;
  else
    transform_.flipV = !transform_.flipV;
}

// Wraps 3 to 0; the added 4 keeps a negative count in range, so -2 becomes -1, then 3.
void SelectionState::turnQuarter() { transform_.quarterTurns = (((transform_.quarterTurns + 1) % 4) + 4) % 4; }

void SelectionState::resetSizeAndAngle() {
  transform_.scaleX = 1;
  transform_.scaleY = 1;
  transform_.rotation = 0;
  transform_.corners = QList<float>(8, 0.0f);
}

void SelectionState::setOutline(std::optional<SelectionPath> outline, std::optional<SelectionOutline> companion) {
  outline_ = std::move(outline);
  companion_ = std::move(companion);
}

void SelectionState::forgetOutline() {
  outline_.reset();
  companion_.reset();
}

void SelectionState::clear() {
  // The copy in transformAtStart_ stays; only resetTransforms resets both.
  forgetOutline();
  transform_ = identityTransform();
}

void SelectionState::moveBy(double dx, double dy) {
  transform_.moveX += float(dx);
  transform_.moveY += float(dy);
}

void SelectionState::resetTransforms() {
  transform_ = identityTransform();
  transformAtStart_ = identityTransform();
}

}  // namespace quvrel
