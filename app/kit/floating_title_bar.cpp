#include "kit/floating_title_bar.h"

#include <QMouseEvent>

namespace quvrel {

FloatingTitleBar::FloatingTitleBar(QWidget* window, std::function<void(QPointF)> place, QWidget* parent)
    : QWidget(parent), window_(window), place_(std::move(place)) {
  setCursor(Qt::OpenHandCursor);
}

void FloatingTitleBar::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  pressedAt_ = event->globalPosition();
  placeAtPress_ = window_->pos();
  setCursor(Qt::ClosedHandCursor);
}

void FloatingTitleBar::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (pressedAt_ && place_) place_(placeAtPress_ + (event->globalPosition() - *pressedAt_));
}

void FloatingTitleBar::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  pressedAt_.reset();
  setCursor(Qt::OpenHandCursor);
}

}  // namespace quvrel
