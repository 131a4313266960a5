/*
 * Reads one pixel of the composite and flattens it onto white.
 */
#include "marks/eyedropper.h"

#include <array>
#include <cmath>

namespace quvrel::engine {

std::optional<std::uint32_t> pickColour(const CompositeSource& sheet, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  // Floor, unlike a plain cast, sends -0.5 to -1, so the bounds test rejects it.
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  if (ix < 0 || iy < 0 || ix >= sheet.width() || iy >= sheet.height()) return std::nullopt;
  std::array<std::uint8_t, kTileBytes> tile{};
  std::uint32_t r = 0, g = 0, b = 0, a = 0;
  // When the tile is empty all four channels stay 0, which comes out as white.
  if (sheet.compositeTile(ix / kTileSize, iy / kTileSize, tile.data())) {
    const std::uint8_t* p = &tile[std::size_t((iy % kTileSize) * kTileSize + ix % kTileSize) * 4];
    r = p[0];
    g = p[1];
    b = p[2];
    a = p[3];
  }
  // Premultiplied colour over white paper.
  r = std::min<std::uint32_t>(255, r + 255 - a);
  // A green of 64 at alpha 128 gives 64 + 127 = 191.
  g = std::min<std::uint32_t>(255, g + 255 - a);
  b = std::min<std::uint32_t>(255, b + 255 - a);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace quvrel::engine
