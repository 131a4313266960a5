/*
 * Keeps premultiplied RGBA pixels in a grid of tiles allocated on first write, so untouched areas
 * cost only an empty slot. Painting goes through tileForWriting; straightPixels reads the tiles
 * back as one image, taking empty slots as transparent.
 */
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/paint_surface.h"

namespace quvrel::engine {

// A layer held in plain memory, for the engine's own off-sheet renders (brush samples, previews).
class MemorySurface : public PaintSurface {
 public:
  // Tile counts round up, so a partial tile at the right or bottom edge gets a slot. tiles_ is
  // sized from tilesX_, which must stay declared before it.
  MemorySurface(int width, int height)
      : width_(width), height_(height), tilesX_((width + kTileSize - 1) / kTileSize),
        tiles_(std::size_t(tilesX_) * ((height + kTileSize - 1) / kTileSize)) {}

  int width() const override { return width_; }
  int height() const override { return height_; }
  std::uint8_t* tileForWriting(int tx, int ty) override {
    auto* slot = at(tx, ty);
    if (!slot) return nullptr;
    // make_unique zeroes the tile, so new pixels start transparent.
    if (!*slot) *slot = std::make_unique<Tile>();
    return (*slot)->data();
  }
  const std::uint8_t* tileForReading(int tx, int ty) const override {
    auto* slot = const_cast<MemorySurface*>(this)->at(tx, ty);
    return slot && *slot ? (*slot)->data() : nullptr;
  }
  void markDirty(int, int) override {}

  // Straight (not premultiplied) RGBA rows of the whole surface.
  std::vector<std::uint8_t> straightPixels() const {
    std::vector<std::uint8_t> out(std::size_t(width_) * height_ * 4, 0);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const std::uint8_t* t = tileForReading(x / kTileSize, y / kTileSize);
        if (!t) continue;
        const std::uint8_t* p = t + ((y % kTileSize) * kTileSize + x % kTileSize) * 4;
        std::uint8_t* o = &out[(std::size_t(y) * width_ + x) * 4];
        const unsigned a = p[3];
        o[3] = p[3];
        // Divides alpha out with rounding: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // The cap holds colours above their alpha at 255.
        for (int k = 0; k < 3; ++k) o[k] = a ? std::uint8_t(std::min(255u, (p[k] * 255u + a / 2) / a)) : 0;
      }
    }
    return out;
  }

 private:
  using Tile = std::array<std::uint8_t, kTileBytes>;
  std::unique_ptr<Tile>* at(int tx, int ty) {
    // Without the tx bound, a column past the right edge would land in the next row.
    if (tx < 0 || ty < 0 || tx >= tilesX_ || std::size_t(ty) * tilesX_ + tx >= tiles_.size()) return nullptr;
    return &tiles_[std::size_t(ty) * tilesX_ + tx];
  }
  int width_, height_, tilesX_;
  std::vector<std::unique_ptr<Tile>> tiles_;
};

}  // namespace quvrel::engine
