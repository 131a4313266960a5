/*
 * Prepares a tile's chain of half-size copies and picks one out of it. reducedTiles averages 2 × 2
 * pixels again and again, starting from the premultiplied tile; TileReductions::at gives a copy
 * only if its source matches the cacheKey of the tile asked about.
 */
#include "canvas/tile_reductions.h"

#include <algorithm>

namespace quvrel {

QImage premultipliedTile(const QImage& tile) {
  return tile.format() == QImage::Format_ARGB32_Premultiplied ? tile
                                                              : tile.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QImage* TileReductions::at(const QImage& tile, int level) const {
  if (source != tile.cacheKey() || level < 1 || levels.isEmpty()) return nullptr;
  // Entry 0 is level 1. A level deeper than the copies gives the smallest one: 9 with six copies
  // reads entry 5.
  return &levels.at(std::min<qsizetype>(level, levels.size()) - 1);
}

QList<QImage> reducedTiles(const QImage& tile) {
  QList<QImage> levels;
  QImage from = premultipliedTile(tile);
  // A side of 256 yields six copies, down to 4; a side of 16 yields four: 8, 4, 2 and 1.
  for (int level = 1; level <= kTileLevels && from.width() >= 2 && from.height() >= 2; ++level) {
    QImage half(from.width() / 2, from.height() / 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < half.height(); ++y) {
      const auto* a = reinterpret_cast<const quint32*>(from.constScanLine(2 * y));
      const auto* b = reinterpret_cast<const quint32*>(from.constScanLine(2 * y + 1));
      auto* out = reinterpret_cast<quint32*>(half.scanLine(y));
      // Two channels at a time in each half of a word: four bytes sum to at most 1020.
      constexpr quint32 kPair = 0x00FF00FFu;
      for (int x = 0; x < half.width(); ++x) {
        const quint32 p0 = a[2 * x], p1 = a[2 * x + 1], p2 = b[2 * x], p3 = b[2 * x + 1];
        const quint32 even = (p0 & kPair) + (p1 & kPair) + (p2 & kPair) + (p3 & kPair) + 0x00020002u;
        const quint32 odd =
            ((p0 >> 8) & kPair) + ((p1 >> 8) & kPair) + ((p2 >> 8) & kPair) + ((p3 >> 8) & kPair) + 0x00020002u;
        // The shift pushes the low bits of the upper sum into the lower half; the mask drops them.
        out[x] = ((even >> 2) & kPair) | (((odd >> 2) & kPair) << 8);
      }
    }
    levels.append(half);
    from = half;
  }
  return levels;
}

}  // namespace quvrel
