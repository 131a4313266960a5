#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace quvrel {

// Three accent dots lit one after another (a 1200 ms cycle).
double cyclingDotOpacity(int index, double t);
class CyclingDots : public QWidget {
  Q_OBJECT
 public:
  explicit CyclingDots(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVariantAnimation animation_;
};

// A block sliding through a sunken bar (a 1100 ms cycle).
double indeterminateBlockAlignment(double t);
class IndeterminateBar : public QWidget {
  Q_OBJECT
 public:
  explicit IndeterminateBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVariantAnimation animation_;
};

}  // namespace quvrel
