/*
 * Turns left-button presses, moves and releases into the callbacks of the options. from_ holds the
 * last pointer position and also marks that a drag is on, while moved_ records whether it went
 * anywhere, so a plain click does not call ended.
 */
#include "kit/drag_grip.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace quvrel {

DragGrip::DragGrip(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setCursor(options_.idleCursor);
}

void DragGrip::setOptions(Options options) {
  options_ = std::move(options);
  setCursor(options_.idleCursor);
}

void DragGrip::paintEvent(QPaintEvent*) {
  if (!options_.face) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  options_.face(p, QSizeF(size()));
}

void DragGrip::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  from_ = event->globalPosition();
  moved_ = false;
  setCursor(options_.dragCursor);
  if (options_.pressed) options_.pressed();
}

void DragGrip::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!from_) return;
  const QPointF delta = event->globalPosition() - *from_;
  // The next delta starts from here, so the deltas add up to the whole distance: positions 10, 13
  // and 18 report 3 and 5.
  from_ = event->globalPosition();
  if (delta.isNull()) return;
  moved_ = true;
  if (options_.moved) options_.moved(delta);
}

void DragGrip::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!from_ || event->button() != Qt::LeftButton) return;
  from_.reset();
  setCursor(options_.idleCursor);
  if (std::exchange(moved_, false) && options_.ended) options_.ended();
}

}  // namespace quvrel
