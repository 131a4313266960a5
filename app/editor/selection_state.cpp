#include "editor/selection_state.h"

namespace quvrel {

TransformSettings SelectionState::identityTransform() {
  TransformSettings t;
  t.scaleX = 1.0;
  t.scaleY = 1.0;
  return t;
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
