/*
 * Hands each paint event to a stored function with an antialiased painter and the widget's size;
 * an empty function paints nothing, and mouse events pass through.
 */
#include "kit/paint_box.h"

#include <QPainter>

namespace quvrel {

PaintBox::PaintBox(QSize size, Paint paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {
  setFixedSize(size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PaintBox::setPaint(Paint paint) {
  paint_ = std::move(paint);
  update();
}

void PaintBox::paintEvent(QPaintEvent*) {
  if (!paint_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paint_(p, QSizeF(size()));
}

}  // namespace quvrel
