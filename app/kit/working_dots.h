#pragma once

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace quvrel {

// One dot of the working indicator at animation value t: each dot hops once during half of every
// cycle, a fifth of a cycle after the one before it, and rests still under reduced motion.
struct WorkingDot {
  double alpha;
  double bottomMargin;
};
WorkingDot workingDot(int index, double t, bool reducedMotion);

// Three dots in a band 12 high; the caller runs (and repeats) the animation.
class WorkingDots : public QWidget {
  Q_OBJECT
 public:
  WorkingDots(const QColor& colour, QVariantAnimation* animation = nullptr, QWidget* parent = nullptr);
  void setValue(double t);
  void setColour(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
  double t_ = 0;
};

}  // namespace quvrel
