/*
 * Blends box decorations and drives the blend with an animation running from 0 to 1. The owner's
 * paint code calls follow() with the decoration it wants; each animation step recomputes shown_
 * and asks the owner to repaint, and that paint calls follow() again to fetch the step. The owner
 * must pass an equal target on those repaints, because a different one restarts the move.
 */
#include "kit/animated_box.h"

#include "kit/appearance.h"

namespace quvrel {

namespace {

QColor lerpColour(const QColor& a, const QColor& b, double t) {
  const auto mix = [t](float x, float y) { return float(x + (y - x) * t); };
  return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                          mix(a.alphaF(), b.alphaF()));
}

// Keeps red, green and blue and drops only the opacity, so a fade does not pass through black.
QColor clearOf(const QColor& c) {
  QColor x = c;
  x.setAlphaF(0);
  return x;
}

BorderSide lerpSide(const BorderSide& a, const BorderSide& b, double t) {
  // A side that is absent fades from the other side's colour.
  const QColor ca = a.width > 0 ? a.colour : clearOf(b.colour), cb = b.width > 0 ? b.colour : clearOf(a.colour);
  return {lerpColour(ca, cb, t), a.width + (b.width - a.width) * t};
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

BoxDecoration lerpDecoration(const BoxDecoration& from, const BoxDecoration& to, double t) {
  if (t >= 1) return to;
  if (t <= 0) return from;
  BoxDecoration d = to;
  if (from.fill || to.fill) {
    // With no fill before and a red one after, a is red at alpha 0, so at t = 0.5 the fill is
    // half-opaque red.
    const QColor a = from.fill.value_or(clearOf(to.fill.value_or(Qt::transparent)));
    const QColor b = to.fill.value_or(clearOf(a));
    d.fill = lerpColour(a, b, t);
  }
  d.border = {lerpSide(from.border.top, to.border.top, t), lerpSide(from.border.right, to.border.right, t),
              lerpSide(from.border.bottom, to.border.bottom, t), lerpSide(from.border.left, to.border.left, t)};
  // A bare box has no shape to move from: it takes the other's corners at once.
  const auto bare = [](const BoxDecoration& b) { return !b.fill && b.border.isNone(); };
  if (bare(from) || bare(to)) {
    d.radius = bare(to) ? from.radius : to.radius;
    return d;
  }
  d.radius = {lerp(from.radius.topLeft, to.radius.topLeft, t), lerp(from.radius.topRight, to.radius.topRight, t),
              lerp(from.radius.bottomRight, to.radius.bottomRight, t), lerp(from.radius.bottomLeft, to.radius.bottomLeft, t)};
  return d;
}

AnimatedBox::AnimatedBox(QWidget* owner, int durationMs) : owner_(owner) {
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(durationMs);
  animation_.setEasingCurve(QEasingCurve::InOutCubic);
  // Using the owner as context ends the connection when the owner is destroyed.
  QObject::connect(&animation_, &QVariantAnimation::valueChanged, owner, [this](const QVariant& v) {
    shown_ = lerpDecoration(from_, to_, v.toDouble());
    owner_->update();
  });
}

const BoxDecoration& AnimatedBox::follow(const BoxDecoration& target) {
  // The first call has nothing to move from. Stopping the animation keeps a running move from
  // overwriting the target.
  if (!started_ || animationsReduced()) {
    started_ = true;
    animation_.stop();
    from_ = to_ = shown_ = target;
    return shown_;
  }
  if (target == to_) return shown_;
  // Starting from shown_ avoids a jump when a move is interrupted. Both ends are set before
  // start() because the steps read them.
  from_ = shown_;
  to_ = target;
  animation_.stop();
  animation_.start();
  return shown_;
}

}  // namespace quvrel
