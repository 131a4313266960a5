/*
 * Draws a picture so that it covers a whole box in its own proportions, cutting equal parts off
 * the two sides that stand out.
 */
#include "kit/reference_picture_fill.h"

#include <QPainter>

#include <algorithm>

namespace quvrel {

QRectF coverSourceRect(QSize picture, QSizeF box) {
  if (picture.width() <= 0 || picture.height() <= 0 || !(box.width() > 0) || !(box.height() > 0)) return {};
  // For a 400 × 200 picture in a 100 × 100 box the larger scale, 0.5, wins, so the middle 200 ×
  // 200 is taken, from x = 100.
  const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
  const QSizeF shown(box.width() / scale, box.height() / scale);
  return {(picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2, shown.width(), shown.height()};
}

void ReferencePictureFill::paint(QPainter& painter, QSizeF size) const {
  const QRectF source = coverSourceRect(picture.size(), size);
  if (source.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(QPointF(0, 0), size), picture, source);
  painter.restore();
}

}  // namespace quvrel
