/*
 * Turns presses and drags across a bar of fixed height into fractions of its width and hands them
 * to the owner's callbacks. The mouse handlers never change the stored value, so the bar follows
 * the pointer only if the owner answers with setValue. Moves report at once, while a press without
 * movement is reported on release.
 */
#include "kit/value_slider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/control_painters.h"
#include "kit/theme.h"

namespace quvrel {

ValueSlider::ValueSlider(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setFixedHeight(22);
  if (options_.width) setFixedWidth(int(std::round(*options_.width)));
}

// A width under 1 counts as 1, so an empty widget causes no division by zero. With w = 200, x = 50
// gives 0.25 and x = -10 gives 0.
double ValueSlider::valueAt(double x, double w) { return std::clamp(x / std::max(w, 1.0), 0.0, 1.0); }

void ValueSlider::setValue(double value) {
  options_.value = value;
  update();
}

void ValueSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  ValueTrackPainter{std::clamp(options_.value, 0.0, 1.0), options_.filled}.paint(p, QSizeF(size()));
}

void ValueSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  dragged_ = false;
  pressValue_ = valueAt(event->position().x(), width());
}

void ValueSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  dragged_ = true;
  if (options_.onChange) options_.onChange(valueAt(event->position().x(), width()));
}

void ValueSlider::mouseReleaseEvent(QMouseEvent*) {
  if (!pressed_) return;
  pressed_ = false;
  if (!dragged_ && options_.onChange) options_.onChange(pressValue_);
  // After a drag this passes the stored value, which is the last dragged one only if onChange fed
  // it back through setValue.
  if (options_.onChangeEnd) options_.onChangeEnd(dragged_ ? options_.value : pressValue_);
}

}  // namespace quvrel
