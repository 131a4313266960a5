#pragma once

#include <optional>

#include "bridge/engine_records.h"

namespace quvrel {

// The selection as the editor last read it from the engine, in canvas pixels (its outline and
// its transform box), the transform that places it, and that transform when the move or
// transform under way began.
class SelectionState {
 public:
  static TransformSettings identityTransform();

  const std::optional<SelectionPath>& outline() const { return outline_; }
  const std::optional<SelectionOutline>& companion() const { return companion_; }
  bool exists() const { return outline_.has_value(); }
  void setOutline(std::optional<SelectionPath> outline, std::optional<SelectionOutline> companion);
  // The outline goes, its box stays until the next read.
  void forgetPath() { outline_.reset(); }
  // The outline and its box go; the transform stays.
  void forgetOutline();
  // The outline, its box and the transform go.
  void clear();

  const TransformSettings& transform() const { return transform_; }
  void setTransform(const TransformSettings& transform) { transform_ = transform; }
  void moveBy(double dx, double dy);
  const TransformSettings& transformAtStart() const { return transformAtStart_; }
  void keepTransformAtStart() { transformAtStart_ = transform_; }
  void restoreTransformAtStart() { transform_ = transformAtStart_; }
  // Both transforms back to identity.
  void resetTransforms();
  // Whether a corner handle moves its corner alone (distorting) rather than scaling the box.
  bool distortCorners() const { return distortCorners_; }
  void toggleDistort() { distortCorners_ = !distortCorners_; }
  // The transform scales, turns freely or distorts: what resetting the size and angle undoes.
  bool isTransformAltered() const;
  // Flips, then quarter turns (modulo 4), and the reset of scale, angle and corners that keeps
  // the move, flips and turns.
  void flip(bool horizontal);
  void turnQuarter();
  void resetSizeAndAngle();

 private:
  std::optional<SelectionPath> outline_;
  std::optional<SelectionOutline> companion_;
  TransformSettings transform_ = identityTransform();
  TransformSettings transformAtStart_ = identityTransform();
  bool distortCorners_ = false;
};

}  // namespace quvrel
