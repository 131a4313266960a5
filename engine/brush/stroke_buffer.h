#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "brush/brush_catalogue.h"
#include "core/paint_surface.h"

namespace quvrel::engine {

class Screentone;

struct TileIndex {
  int tx = 0;
  int ty = 0;
  bool operator==(const TileIndex&) const = default;
};

// How a stroke's coverage is laid onto the layer.
struct CoverageStyle {
  std::uint8_t red = 0, green = 0, blue = 0;  // straight colour
  float opacity = 1.0f;                       // the most the stroke can cover, however often dabs overlap
  DabBlend blend = DabBlend::normal;          // normal, erase or screen
  bool wetEdge = false;
  const Screentone* tone = nullptr;           // cut the coverage into this screentone
  bool halftone = false;                      // coverage sets the tone's dot size instead
};

// The working memory of one mark: per tile, the coverage gathered so far (16-bit, so slow build-up
// stays smooth) and the layer's pixels from before the mark. The layer is always rebuilt as
// "pixels before" + coverage, so overlapping dabs never exceed the stroke's opacity, a figure can be
// redrawn while it is dragged, and a cancelled mark is put back exactly.
class StrokeBuffer {
 public:
  void begin(PaintSurface& surface);
  void end();
  bool active() const { return surface_ != nullptr; }
  PaintSurface* surface() const { return surface_; }

  // Coverage of tile (tx, ty), created on first use (saving the layer's pixels); nullptr off the sheet.
  std::uint16_t* coverage(int tx, int ty);
  // The part [x0, x1) × [y0, y1) of tile (tx, ty) changed and must be laid onto the layer again.
  void touch(int tx, int ty, int x0, int y0, int x1, int y1);

  // Layer pixels of tile (tx, ty) for painting directly (smudging, blurring), with the pixels
  // before the mark saved first; the change must be reported with touch.
  std::uint8_t* directPixels(int tx, int ty);
  // The layer's pixels from before the mark; nullptr where the tile was empty or is not held.
  const std::uint8_t* before(int tx, int ty) const;

  // Lays the changed coverage onto the layer, marks those tiles dirty and returns them.
  std::vector<TileIndex> composite(const CoverageStyle& style);
  // Reports the tiles painted directly since the last call as dirty and returns them.
  std::vector<TileIndex> flushDirect();
  // Forgets all coverage (the next composite rebuilds every held tile from its saved pixels).
  void clearCoverage();
  // Puts the layer back as it was before the mark and returns the tiles that changed.
  std::vector<TileIndex> restore();

  // Makes `count` tiles ready for the next marks, so their first strokes allocate nothing.
  void reserveTiles(std::size_t count);

  int tilesAcross() const { return tilesX_; }
  int tilesDown() const { return tilesY_; }

 private:
  using Pixels = std::array<std::uint8_t, kTileBytes>;
  struct Tile {
    int tx = 0, ty = 0;
    bool pending = false;
    bool zeroed = false;  // coverage holds zeros or real values (filled on first use)
    int x0 = kTileSize, y0 = kTileSize, x1 = 0, y1 = 0;  // changed part since the last composite
    alignas(64) std::array<std::uint16_t, kTileSize * kTileSize> coverage;
    std::unique_ptr<Pixels> before;  // nullptr where the layer's tile was empty
    bool hadPixels() const { return before != nullptr; }
  };
  Tile* tile(int tx, int ty);
  std::uint16_t* coverageOf(Tile& t);
  void compositeTile(Tile& t, const CoverageStyle& style, std::uint8_t* out);
  void compositePlain(Tile& t, const CoverageStyle& style, std::uint8_t* out, const std::uint8_t* selection);

  PaintSurface* surface_ = nullptr;
  int tilesX_ = 0, tilesY_ = 0;
  std::vector<int> index_;  // tile grid -> place in tiles_, -1 where not held
  std::vector<std::unique_ptr<Tile>> tiles_;
  std::vector<int> pending_;
  // Tiles of earlier marks, kept for the next ones: a mark under way allocates nothing it can reuse.
  std::vector<std::unique_ptr<Tile>> spare_;
};

}  // namespace quvrel::engine
