#include "core/ui_image.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>

#include "base/async.h"

namespace quvrel {

namespace {

constexpr qint64 kMaxFileBytes = qint64(kImageAllocationMb) * 1024 * 1024;

quint32 le32(const uchar* d) { return quint32(d[0]) | quint32(d[1]) << 8 | quint32(d[2]) << 16 | quint32(d[3]) << 24; }
quint16 le16(const uchar* d) { return quint16(d[0] | d[1] << 8); }

// A JPEG decoder fills a file cut short with grey and calls it a success, so the segments are
// walked up to the first scan and the end-of-image marker must follow it.
bool jpegComplete(const QByteArray& bytes) {
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return true;  // not one: the reader decides
  qsizetype i = 2;
  while (true) {
    if (i + 2 > n || d[i] != 0xFF) return false;
    const uchar marker = d[i + 1];
    if (marker == 0xFF) {  // a fill byte
      ++i;
      continue;
    }
    if (marker == 0xD9) return true;  // an end before any scan: the reader finds no picture
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (i + 4 > n) return false;
    const int length = d[i + 2] << 8 | d[i + 3];
    if (length < 2) return false;
    i += 2 + length;
    if (marker == 0xDA) break;  // the first scan; its coded data follows
  }
  if (i >= n) return false;
  // Inside coded data an 0xFF byte is always followed by 0x00 or a restart marker, so the end
  // marker cannot be mistaken for data.
  return bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2)) >= i;
}

// A bitmap's uncompressed rows must all be there; a decoder leaves the missing ones blank.
bool bmpComplete(const QByteArray& bytes) {
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n < 26 || d[0] != 'B' || d[1] != 'M') return true;
  const quint32 offset = le32(d + 10), header = le32(d + 14);
  std::int64_t width = 0, height = 0;
  int bits = 0;
  quint32 compression = 0;
  if (header == 12) {
    width = le16(d + 18);
    height = le16(d + 20);
    bits = le16(d + 24);
  } else if (header >= 40 && n >= 34) {
    width = std::int32_t(le32(d + 18));
    height = std::int32_t(le32(d + 22));
    bits = le16(d + 28);
    compression = le32(d + 30);
  } else {
    return true;
  }
  // Run-length and embedded formats have no fixed length; the reader checks those.
  if (compression != 0 && compression != 3 && compression != 6) return true;
  if (width <= 0 || bits <= 0) return true;
  const std::int64_t stride = (width * bits + 31) / 32 * 4;
  return std::int64_t(n) >= std::int64_t(offset) + stride * std::llabs(height);
}

}  // namespace

ImageDecodeError::ImageDecodeError(const QString& reason)
    : WrappedError("ImageDecodeError", QStringLiteral("unreadable image: ") + reason) {}

QImage decodePictureBytes(const QByteArray& bytes) {
  if (bytes.isEmpty()) throw ImageDecodeError(QStringLiteral("no data"));
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kImageAllocationMb);
  reader.setAutoTransform(true);
  if (!reader.canRead()) throw ImageDecodeError(QStringLiteral("not an image"));
  const QSize size = reader.size();
  const auto overCap = [](QSize s) { return s.width() > kMaxImageSide || s.height() > kMaxImageSide; };
  if (size.isValid() && overCap(size))
    throw ImageDecodeError(QStringLiteral("%1 x %2 px, over %3 px a side").arg(size.width()).arg(size.height()).arg(kMaxImageSide));
  // By their signatures, not the reader's format, which a file cut short can leave unknown.
  if (!jpegComplete(bytes) || !bmpComplete(bytes)) throw ImageDecodeError(QStringLiteral("cut short"));
  QImage image = reader.read();
  if (image.isNull()) throw ImageDecodeError(reader.errorString());
  if (image.width() <= 0 || image.height() <= 0) throw ImageDecodeError(QStringLiteral("no pixels"));
  if (overCap(image.size()))
    throw ImageDecodeError(QStringLiteral("%1 x %2 px, over %3 px a side").arg(image.width()).arg(image.height()).arg(kMaxImageSide));
  return image;
}

QCoro::Task<QImage> decodeUiImage(QByteArray bytes) {
  // The bytes go with the worker's call, so the encoded copy is released once decoded.
  auto decoding = onWorker([bytes = std::move(bytes)] { return decodePictureBytes(bytes); });
  QImage image = co_await std::move(decoding);
  co_return image;
}

QCoro::Task<QByteArray> readPictureFile(QString path) {
  auto reading = onWorker([path] {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(QStringLiteral("cannot read ") + path);
    if (file.size() > kMaxFileBytes)
      throw ImageDecodeError(QStringLiteral("the file is over %1 MB").arg(kImageAllocationMb));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw FileSystemError(QStringLiteral("cannot read ") + path);
    return bytes;
  });
  QByteArray bytes = co_await std::move(reading);
  co_return bytes;
}

}  // namespace quvrel
