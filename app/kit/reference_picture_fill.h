#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class QPainter;

namespace quvrel {

// The part of a picture that covers a box: scaled to cover it, centred, the overflow cut off.
// Empty for a picture or a box without area.
QRectF coverSourceRect(QSize picture, QSizeF box);

// A cast entry's picture filling its box (cover, centred, cropped, no repetition, smooth). Without
// a picture it draws nothing and takes no room.
struct ReferencePictureFill {
  QImage picture;
  bool operator==(const ReferencePictureFill& o) const { return picture.cacheKey() == o.picture.cacheKey(); }
  // The room it takes in a box: the box with a picture, nothing without one.
  QSizeF sizeIn(QSizeF box) const { return picture.isNull() ? QSizeF(0, 0) : box; }
  void paint(QPainter& painter, QSizeF size) const;
};

}  // namespace quvrel
