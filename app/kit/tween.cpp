#include "kit/tween.h"

#include "kit/appearance.h"

#include <algorithm>

namespace quvrel {

Tween::Tween(int durationMs, QVariant initial, std::function<void()> onStep, QObject* parent)
    : QObject(parent), value_(initial), target_(initial), onStep_(std::move(onStep)) {
  animation_.setDuration(durationMs);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    value_ = v;
    if (onStep_) onStep_();
  });
}

void Tween::setTarget(const QVariant& target) {
  if (target == target_) return;
  target_ = target;
  if (animationsReduced()) {
    jumpTo(target);
    return;
  }
  // A move that has had no frame yet (targets coming faster than frames, or a busy event loop)
  // has still gone on: the new one starts from where the old one is by now, not from where it
  // was last drawn.
  if (animation_.state() == QAbstractAnimation::Running)
    animation_.setCurrentTime(int(std::min<qint64>(started_.elapsed(), animation_.duration())));
  animation_.stop();
  animation_.setStartValue(value_);
  animation_.setEndValue(target);
  animation_.start();
  started_.start();
}

void Tween::jumpTo(const QVariant& value) {
  animation_.stop();
  target_ = value;
  value_ = value;
  if (onStep_) onStep_();
}

QEasingCurve settleCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.16, 1), QPointF(0.3, 1), QPointF(1, 1));
  return curve;
}

}  // namespace quvrel
