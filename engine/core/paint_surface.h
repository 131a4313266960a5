#pragma once

#include <cstdint>

namespace quvrel::engine {

// Layers are stored as square tiles of premultiplied RGBA8 pixels, bytes in the order R, G, B, A
// (QImage::Format_RGBA8888_Premultiplied), rows of kTileSize pixels without padding.
constexpr int kTileSize = 64;
constexpr int kTileBytes = kTileSize * kTileSize * 4;

// The narrow seam between mark-making code (dabs, fills, gradients) and the layer it paints on:
// a few calls to reach tile pixels and report what changed. A layer of a drawing session
// implements it; tests and benchmarks implement it with plain memory.
class PaintSurface {
 public:
  virtual ~PaintSurface() = default;

  // Size of the sheet in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;

  // Pixels of tile (tx, ty) for writing: allocated (transparent) and made unshared on first use.
  // nullptr for a tile outside the sheet. The caller reports what it changed with markDirty.
  virtual std::uint8_t* tileForWriting(int tx, int ty) = 0;

  // Pixels of tile (tx, ty) for reading; nullptr where nothing is painted (all transparent).
  virtual const std::uint8_t* tileForReading(int tx, int ty) const = 0;

  // Tile (tx, ty) changed: the composite and the canvas must refresh it, and history keeps it.
  virtual void markDirty(int tx, int ty) = 0;

  // Painting keeps the alpha of every pixel (only colour changes) when the layer's alpha is locked.
  virtual bool alphaLocked() const { return false; }

  // Coverage (0–255, kTileSize × kTileSize bytes) of the selection in tile (tx, ty); nullptr
  // when there is no selection (everything may be painted).
  virtual const std::uint8_t* selectionTile(int tx, int ty) const {
    (void)tx;
    (void)ty;
    return nullptr;
  }
};

}  // namespace quvrel::engine
