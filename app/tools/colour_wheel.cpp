/*
 * Turns mouse drags on the wheel into colour changes and repaints it. The press picks the ring or
 * the square once, and later moves act on that target wherever the pointer goes, until the release
 * clears it. The painter's HSV is the one copy of the colour, shared by drags and outside calls.
 */
#include "tools/colour_wheel.h"

#include <QMouseEvent>
#include <QPainter>

namespace quvrel {

ColourWheel::ColourWheel(std::function<void(HsvColor)> onChange, std::function<void()> onEnd, QWidget* parent)
    : QWidget(parent), onChange_(std::move(onChange)), onEnd_(std::move(onEnd)) {
  setFixedSize(kSide, kSide);
  setCursor(Qt::CrossCursor);
}

// Doesn't call onChange_, so the owner can push a colour in from its callback without a loop.
void ColourWheel::setHsv(const HsvColor& hsv) {
  const ColourWheelPainter next{hsv};
  if (next == painter_) return;
  painter_ = next;
  update();
}

void ColourWheel::startDrag(QPointF point) {
  target_ = wheelDragTargetAt(geometry(), point);
  moveDrag(point);
}

void ColourWheel::moveDrag(QPointF point) {
  HsvColor next = painter_.hsv;
  switch (target_) {
    case WheelDragTarget::none: return;
    case WheelDragTarget::ring: next = next.copyWith(wheelHueAt(geometry(), point)); break;
    case WheelDragTarget::square: {
      const SaturationValue sv = wheelSaturationValueAt(geometry(), point);
      next = next.copyWith(std::nullopt, sv.saturation, sv.value);
      break;
    }
  }
  setHsv(next);
  if (onChange_) onChange_(next);
}

void ColourWheel::endDrag() {
  // Read before the reset: a press that hit neither part ends without onEnd_, and the callback
  // already sees no drag target.
  const bool dragged = target_ != WheelDragTarget::none;
  target_ = WheelDragTarget::none;
  if (dragged && onEnd_) onEnd_();
}

void ColourWheel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  painter_.paint(p, QSizeF(size()));
}

void ColourWheel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  startDrag(event->position());
}

void ColourWheel::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) moveDrag(event->position());
}

void ColourWheel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) endDrag();
}

}  // namespace quvrel
