#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace quvrel {

// How an image fills its box.
enum class ImageFit { contain, cover, fill, none };

// Where an image of a size lands in a box for a fit and an alignment.
QRectF fittedImageRect(QSizeF image, const QRectF& box, ImageFit fit, Qt::Alignment alignment);

// A box that shows an image with a fit and an alignment, smoothly scaled and never repeated;
// without an image it is an empty box that fills its place.
class ImageBox : public QWidget {
  Q_OBJECT
 public:
  explicit ImageBox(std::optional<QImage> image = std::nullopt, ImageFit fit = ImageFit::contain,
                    Qt::Alignment alignment = Qt::AlignCenter, QWidget* parent = nullptr);
  void setImage(std::optional<QImage> image);
  bool hasImage() const { return image_.has_value() && !image_->isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QImage> image_;
  ImageFit fit_;
  Qt::Alignment alignment_;
};

}  // namespace quvrel
