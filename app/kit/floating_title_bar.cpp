#include "kit/floating_title_bar.h"

#include <QMouseEvent>

#include <utility>

namespace quvrel {

FloatingTitleBar::FloatingTitleBar(QWidget* window, std::function<void(QPointF)> place, std::function<void()> dropped,
                                   QWidget* parent)
    : QWidget(parent), window_(window), place_(std::move(place)), dropped_(std::move(dropped)) {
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
  if (!pressedAt_) return;
  if (place_) place_(placeAtPress_ + (event->globalPosition() - *pressedAt_));
  moved_ = true;
}

void FloatingTitleBar::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  pressedAt_.reset();
  setCursor(Qt::OpenHandCursor);
  if (std::exchange(moved_, false) && dropped_) dropped_();
}

}  // namespace quvrel
