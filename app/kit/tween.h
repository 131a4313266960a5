#pragma once

#include <QEasingCurve>
#include <QPointF>
#include <QElapsedTimer>
#include <QObject>
#include <QVariant>
#include <QVariantAnimation>

#include <functional>

namespace quvrel {

// The curve on which entrances settle: fast at first, easing into place (0.16, 1, 0.3, 1).
QEasingCurve settleCurve();

// A value that moves to each new target over a fixed time (a colour, a real, a point), calling
// back on every step. With reduced motion it jumps at once.
class Tween : public QObject {
  Q_OBJECT
 public:
  Tween(int durationMs, QVariant initial, std::function<void()> onStep, QObject* parent);

  void setTarget(const QVariant& target);
  void setEasing(const QEasingCurve& curve) { animation_.setEasingCurve(curve); }
  void jumpTo(const QVariant& value);
  QVariant value() const { return value_; }
  QVariant target() const { return target_; }
  bool isRunning() const { return animation_.state() == QAbstractAnimation::Running; }

 private:
  QVariantAnimation animation_;
  QElapsedTimer started_;  // since the running move began, as the wall clock counts it
  QVariant value_;
  QVariant target_;
  std::function<void()> onStep_;
};

}  // namespace quvrel
