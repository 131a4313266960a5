/*
 * A slider widget that leaves the reaction to its owner: the mouse handlers report through the
 * callbacks in Options, and the value shown changes only through setValue.
 */
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace quvrel {

// The kit slider: a 22 px track; x on it gives clamp(x / w, 0, 1).
class ValueSlider : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    double value = 0;
    std::function<void(double)> onChange;
    std::function<void(double)> onChangeEnd;
    bool filled = false;
    // When set, it is rounded to whole pixels and fixed; when empty, the width stays free.
    std::optional<double> width;
  };
  explicit ValueSlider(Options options, QWidget* parent = nullptr);
  void setValue(double value);
  // Can lie outside 0..1, since setValue stores what it is given and only painting clamps it.
  double value() const { return options_.value; }
  static double valueAt(double x, double width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Options options_;
  bool pressed_ = false;
  bool dragged_ = false;
  // Where the press landed, reported on release if no move came in between.
  double pressValue_ = 0;
};

}  // namespace quvrel
