/*
 * Places and paints an image in a box. fittedImageRect does the geometry without any widget state,
 * and paintEvent calls it with the current widget rectangle, so resizing needs no stored layout.
 */
#include "kit/image_box.h"

#include <QPainter>

#include <algorithm>

namespace quvrel {

QRectF fittedImageRect(QSizeF image, const QRectF& box, ImageFit fit, Qt::Alignment alignment) {
  // Also keeps the divisions below from dividing by zero.
  if (image.isEmpty() || box.isEmpty()) return {};
  QSizeF size = image;
  // An image of 200 × 100 in a box of 100 × 100 gives 0.5 and 1: contain takes 0.5 and yields 100
  // × 50, cover takes 1 and yields 200 × 100.
  const double sx = box.width() / image.width(), sy = box.height() / image.height();
  switch (fit) {
    case ImageFit::contain: size = image * std::min(sx, sy); break;
    case ImageFit::cover: size = image * std::max(sx, sy); break;
    case ImageFit::fill: size = box.size(); break;
    case ImageFit::none: break;
  }
  // Without a left or right flag the image is centred; one larger than the box gets a start
  // outside it, such as -50 for a width of 200 in 100.
  const double x = alignment & Qt::AlignLeft    ? box.left()
                   : alignment & Qt::AlignRight ? box.right() - size.width()
                                                : box.center().x() - size.width() / 2;
  const double y = alignment & Qt::AlignTop       ? box.top()
                   : alignment & Qt::AlignBottom ? box.bottom() - size.height()
                                                 : box.center().y() - size.height() / 2;
  return {QPointF(x, y), size};
}

ImageBox::ImageBox(std::optional<QImage> image, ImageFit fit, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), fit_(fit), alignment_(alignment) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ImageBox::setImage(std::optional<QImage> image) {
  image_ = std::move(image);
  update();
}

void ImageBox::paintEvent(QPaintEvent*) {
  if (!hasImage()) return;
  QPainter p(this);
  // Smooth scaling (a bilinear filter), the medium quality of the painter; the box clips a cover.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setClipRect(rect());
  // In logical pixels, so 200 × 100 pixels at a ratio of 2 count as 100 × 50.
  const QSizeF logical = QSizeF(image_->size()) / image_->devicePixelRatio();
  p.drawImage(fittedImageRect(logical, QRectF(rect()), fit_, alignment_), *image_);
}

}  // namespace quvrel
