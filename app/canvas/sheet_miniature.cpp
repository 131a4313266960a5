/*
 * Keeps a small copy of a tiled sheet and repairs it tile by tile. levelFor picks a reduction
 * level; update then gives each tile a block of tileSize >> level pixels, reduces the tiles whose
 * cacheKey differs from the one recorded in shown_, and copies them into their blocks. Reduction
 * is repeated 2 × 2 averaging. clearBlock and sheetRect work from the stored tile size and level,
 * so update sets those before it touches a block.
 */
#include "canvas/sheet_miniature.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quvrel {

namespace {

// Tiles needed to span a length, the last one possibly partial: 600 pixels at a side of 256 need
// (600 + 255) / 256 = 3.
int cover(int length, int side) { return length <= 0 || side <= 0 ? 0 : (length + side - 1) / side; }

// Each pixel the mean of a 2 × 2 block, two channels at a time in the halves of a word: four
// bytes sum to at most 1020, which a half holds, and adding 2 rounds to the nearest.
QImage halved(const QImage& from) {
  QImage half(from.width() / 2, from.height() / 2, from.format());
  constexpr quint32 kPair = 0x00FF00FFu, kRound = 0x00020002u;
  for (int y = 0; y < half.height(); ++y) {
    const auto* a = reinterpret_cast<const quint32*>(from.constScanLine(2 * y));
    const auto* b = reinterpret_cast<const quint32*>(from.constScanLine(2 * y + 1));
    auto* out = reinterpret_cast<quint32*>(half.scanLine(y));
    for (int x = 0; x < half.width(); ++x) {
      const quint32 p0 = a[2 * x], p1 = a[2 * x + 1], p2 = b[2 * x], p3 = b[2 * x + 1];
      const quint32 low = (p0 & kPair) + (p1 & kPair) + (p2 & kPair) + (p3 & kPair) + kRound;
      const quint32 high = ((p0 >> 8) & kPair) + ((p1 >> 8) & kPair) + ((p2 >> 8) & kPair) + ((p3 >> 8) & kPair) + kRound;
      out[x] = ((low >> 2) & kPair) | (((high >> 2) & kPair) << 8);
    }
  }
  return half;
}

}  // namespace

QImage reducedTile(const QImage& tile, int level) {
  if (tile.isNull()) return {};
  QImage image = tile.depth() == 32 ? tile : tile.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int i = 0; i < level && image.width() >= 2 && image.height() >= 2; ++i) image = halved(image);
  return image;
}

int SheetMiniature::levelFor(double scale, int tileSize, QSize sheet) {
  if (tileSize <= 0 || sheet.isEmpty()) return 0;
  int level = 0;
  // Rounding down keeps the copy at least as large as the drawing: 0.3 gives log2(3.33) = 1.74, so
  // level 1, a half-size copy. A scale above 1 gives a negative logarithm and so level 0.
  if (std::isfinite(scale) && scale > 0) level = std::max(0, int(std::floor(std::log2(1.0 / scale))));
  level = std::min({level, kMaxLevel, int(std::floor(std::log2(double(tileSize))))});
  // The size limit outranks the scale: a sheet 10000 long with tiles of 256 goes on to level 3,
  // where 1250 fits.
  const int longest = std::max(sheet.width(), sheet.height());
  while (level < kMaxLevel && (tileSize >> level) > 1 && (longest >> level) > kMaxSide) ++level;
  return level;
}

const QImage& SheetMiniature::update(const QHash<QPoint, QImage>& tiles, int tileSize, QSize sheet, int level) {
  reducedLastTime_ = 0;
  level = std::clamp(level, 0, kMaxLevel);
  const int side = tileSize > 0 ? tileSize >> level : 0;
  const QSize grid(cover(sheet.width(), tileSize), cover(sheet.height(), tileSize));
  if (side <= 0 || grid.isEmpty()) {
    image_ = QImage();
    shown_.clear();
    grid_ = QSize();
    return image_;
  }
  // A new layout moves the blocks, so the record is emptied and the tiles are all reduced again. A
  // null image_ also enters here, so a failed allocation is tried again at the next call.
  if (grid != grid_ || tileSize != tileSize_ || level != level_ || image_.isNull()) {
    grid_ = grid;
    tileSize_ = tileSize;
    level_ = level;
    shown_.clear();
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    if (!tiles.isEmpty() && tiles.cbegin()->depth() == 32) format = tiles.cbegin()->format();
    image_ = QImage(grid.width() * side, grid.height() * side, format);
    if (image_.isNull()) return image_;
    image_.fill(Qt::transparent);
  }
  for (auto it = tiles.cbegin(); it != tiles.cend(); ++it) {
    const QPoint key = it.key();
    if (key.x() < 0 || key.y() < 0 || key.x() >= grid.width() || key.y() >= grid.height()) continue;
    if (it->isNull()) {
      if (shown_.remove(key)) clearBlock(key);
      continue;
    }
    const auto shown = shown_.constFind(key);
    if (shown != shown_.cend() && *shown == it->cacheKey()) continue;
    QImage small = reducedTile(*it, level);
    if (small.format() != image_.format()) small = small.convertToFormat(image_.format());
    // The reduced tile may be smaller than its block; clearing first keeps the old picture from
    // showing around it.
    clearBlock(key);
    const int w = std::min(side, small.width()), h = std::min(side, small.height());
    for (int y = 0; y < h; ++y)
      std::memcpy(image_.scanLine(key.y() * side + y) + std::size_t(key.x()) * side * 4, small.constScanLine(y),
                  std::size_t(w) * 4);
    shown_.insert(key, it->cacheKey());
    ++reducedLastTime_;
  }
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (tiles.contains(it.key())) {
      ++it;
      continue;
    }
    clearBlock(it.key());
    it = shown_.erase(it);
  }
  return image_;
}

void SheetMiniature::clearBlock(QPoint key) {
  const int side = tileSize_ >> level_;
  for (int y = 0; y < side; ++y)
    std::memset(image_.scanLine(key.y() * side + y) + std::size_t(key.x()) * side * 4, 0, std::size_t(side) * 4);
}

// The image spans whole tiles, so this can reach past the sheet: a sheet 300 pixels wide with
// tiles of 256 gives 512.
QRectF SheetMiniature::sheetRect() const {
  if (image_.isNull()) return {};
  const double f = double(1 << level_);
  return {0, 0, image_.width() * f, image_.height() * f};
}

}  // namespace quvrel
