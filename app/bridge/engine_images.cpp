#include "bridge/engine_images.h"

namespace quvrel {

QImage imageFromRgba(const QByteArray& pixels, int width, int height) {
  if (width <= 0 || height <= 0) return QImage();
  if (pixels.size() != qint64(width) * height * 4) return QImage();
  // Wraps the bytes (RGBA8888 is byte order R, G, B, A), then copies them into the image's own memory.
  const QImage view(reinterpret_cast<const uchar*>(pixels.constData()), width, height, width * 4,
                    QImage::Format_RGBA8888);
  return view.copy();
}

QImage imageFromRaw(const RawImage& raw) {
  if (raw.width > 0x7FFFFFFFu || raw.height > 0x7FFFFFFFu) return QImage();
  return imageFromRgba(raw.pixels, int(raw.width), int(raw.height));
}

QImage imageFromEncoded(const QByteArray& encoded) {
  QImage image;
  image.loadFromData(encoded);
  return image;
}

QImage imageFromEncoded(const std::optional<QByteArray>& encoded) {
  return encoded ? imageFromEncoded(*encoded) : QImage();
}

QImage imageFromRendered(const RenderedImage& rendered) { return imageFromEncoded(rendered.bytes); }

}  // namespace quvrel
