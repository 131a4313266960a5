#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace quvrel::engine {

// Opaque RGBA pixels that differ from one another, so that PNG keeps their colours exactly.
inline std::vector<std::uint8_t> rgba(int w, int h, std::uint8_t seed) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7 + seed);
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

// The RGBA pixels of an encoded picture, rows from the top.
inline std::vector<std::uint8_t> decodedRgba(const std::vector<std::uint8_t>& png) {
  QImage image = QImage::fromData(png.data(), static_cast<int>(png.size())).convertToFormat(QImage::Format_RGBA8888);
  std::vector<std::uint8_t> px;
  for (int y = 0; y < image.height(); ++y)
    px.insert(px.end(), image.constScanLine(y), image.constScanLine(y) + image.width() * 4);
  return px;
}

}  // namespace quvrel::engine
