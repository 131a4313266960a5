#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include "kit/box_decoration.h"

namespace quvrel {

// The decoration between two others at t (0..1): colours, border widths and corner radii move
// linearly; shadows, gradient and shape are the target's.
BoxDecoration lerpDecoration(const BoxDecoration& from, const BoxDecoration& to, double t);

// Eases a widget's box decoration toward each new target over a fixed time. The widget asks for
// the decoration to show from its paint code; a new target starts a move from what is shown now.
// Under reduced motion the target shows at once.
class AnimatedBox {
 public:
  AnimatedBox(QWidget* owner, int durationMs);
  const BoxDecoration& follow(const BoxDecoration& target);
  bool isRunning() const { return animation_.state() == QAbstractAnimation::Running; }

 private:
  QWidget* owner_;
  QVariantAnimation animation_;
  BoxDecoration from_, to_, shown_;
  bool started_ = false;
};

}  // namespace quvrel
