#pragma once

#include <QTransform>

#include <cstdint>
#include <vector>

namespace quvrel::engine {

// A picture of premultiplied RGBA8 pixels (bytes R, G, B, A), rows of `width` pixels.
struct PiecePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> px;

  bool empty() const { return width <= 0 || height <= 0; }
  std::uint8_t* row(int y) { return px.data() + std::size_t(y) * std::size_t(width) * 4; }
  const std::uint8_t* row(int y) const { return px.data() + std::size_t(y) * std::size_t(width) * 4; }
};

// Paints the piece over layer tile (tx, ty) (kTileSize square, premultiplied RGBA8): each pixel's
// centre is taken into the piece by `sheetToPiece` (affine or projective) and the piece is sampled
// there bilinearly, transparent beyond its edges, then laid over the pixel. A position that falls
// on a piece pixel's centre copies that pixel exactly. Answers whether any of the piece landed.
bool paintPieceOverTile(const PiecePixels& piece, const QTransform& sheetToPiece, int tx, int ty, std::uint8_t* tile);

}  // namespace quvrel::engine
