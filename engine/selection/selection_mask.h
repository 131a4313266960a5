#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/paint_surface.h"
#include "core/sheet_view.h"

namespace quvrel::engine {

// A rectangle of whole sheet pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool operator==(const PixelRect&) const = default;
};

// The whole pixels a polygon touches, within a sheet of the given size.
PixelRect polygonBounds(const std::vector<PointF>& polygon, int sheetWidth, int sheetHeight);

// How much of each sheet pixel a selection takes (0–255), kept in tiles of the layers' grid:
// tiles wholly outside hold nothing and tiles wholly inside share one full tile, so a select-all
// of a large sheet costs a few kilobytes.
class SelectionMask {
 public:
  using TileCoverage = std::array<std::uint8_t, kTileSize * kTileSize>;

  SelectionMask() = default;
  // The polygon closed on itself (sheet pixels, non-zero winding), with antialiased edges. A
  // rectangle on whole pixels and square to the sheet is taken exactly.
  static SelectionMask fromPolygon(int sheetWidth, int sheetHeight, const std::vector<PointF>& polygon);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Coverage of tile (tx, ty); zeros for a tile outside the selection (never null).
  const std::uint8_t* tile(int tx, int ty) const;
  // Whether the tile holds no coverage at all, or full coverage everywhere.
  bool tileEmpty(int tx, int ty) const;
  bool tileFull(int tx, int ty) const;
  std::uint8_t at(int x, int y) const;
  // The tiles that hold coverage, as indexes ty · columns + tx.
  std::vector<int> coveredTiles() const;
  bool empty() const { return coveredTiles_ == 0; }

 private:
  const std::shared_ptr<const TileCoverage>& slot(int tx, int ty) const;

  int columns_ = 0;
  int rows_ = 0;
  int coveredTiles_ = 0;
  std::vector<std::shared_ptr<const TileCoverage>> tiles_;
};

}  // namespace quvrel::engine
