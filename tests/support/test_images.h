#pragma once
// Encoded pictures for the tests of picture loading.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>

namespace quvrel::test {

// A PNG of that size, filled red.
inline QByteArray pngOf(QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes;
}

inline quint32 crc32Of(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header (with a valid checksum) claims a size its few bytes do not hold.
inline QByteArray pngClaiming(quint32 width, quint32 height) {
  QByteArray bytes = pngOf({1, 1});
  const auto put = [&bytes](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
  };
  put(16, width);
  put(20, height);
  put(29, crc32Of(bytes.mid(12, 17)));  // over the chunk's type and its 13 bytes of data
  return bytes;
}

}  // namespace quvrel::test
