/*
 * Keeps a piece of picture floating over a layer without changing the layer itself. Lifting cuts
 * the masked pixels out and records the tiles left behind, while pasting starts with no hole. Each
 * placement composes the piece over those base tiles into a private preview layer and remembers
 * which tiles it reached. The edits and the placed picture are then read from that remembered
 * state, so they reflect the latest placement.
 */
#include "selection/floating_piece.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/parallel.h"

namespace quvrel::engine {

namespace {

// Computes v * coverage / 255, rounded to nearest, without a division. For v = 200 and coverage =
// 128, t is 25728 and the result 100. The complementary coverage 127 also gives 100, so the lifted
// part and the part left behind add up to the original value.
inline std::uint8_t weighed(std::uint8_t v, std::uint8_t coverage) {
  std::uint32_t t = std::uint32_t(v) * coverage + 128;
  return std::uint8_t((t + (t >> 8)) >> 8);
}

// The tiles of a layer of this size that the sheet rectangle (x0, y0)–(x1, y1) reaches.
std::vector<int> tilesOver(const Layer& layer, double x0, double y0, double x1, double y1) {
  // The far edges are exclusive, hence the - 1 before dividing. With 64-pixel tiles, x from 10.4
  // to 64 stays in column 0, while 64.2 is rounded up to 65 and brings in column 1. A rectangle
  // wholly off the sheet is clamped to nothing and gives an empty list.
  std::vector<int> out;
  const double w = layer.width(), h = layer.height();
  x0 = std::clamp(std::floor(x0), 0.0, w);
  y0 = std::clamp(std::floor(y0), 0.0, h);
  x1 = std::clamp(std::ceil(x1), 0.0, w);
  y1 = std::clamp(std::ceil(y1), 0.0, h);
  if (x1 <= x0 || y1 <= y0) return out;
  const int tx0 = int(x0) / kTileSize, tx1 = (int(x1) - 1) / kTileSize;
  const int ty0 = int(y0) / kTileSize, ty1 = (int(y1) - 1) / kTileSize;
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) out.push_back(ty * layer.columns() + tx);
  return out;
}

// The sheet area that the placed piece may reach: the box of its mapped corners, or the whole
// sheet when a corner lies beyond the map's horizon.
std::array<double, 4> placedArea(const PiecePixels& piece, const QTransform& m, const Layer& layer) {
  const double corners[4][2] = {{0, 0}, {double(piece.width), 0}, {double(piece.width), double(piece.height)},
                                {0, double(piece.height)}};
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& c : corners) {
    // This sum is the divisor of the perspective mapping. At zero or below, the mapped point is
    // meaningless and a box built from it could miss tiles.
    if (m.m13() * c[0] + m.m23() * c[1] + m.m33() <= 1e-12) return {0, 0, double(layer.width()), double(layer.height())};
    const QPointF p = m.map(QPointF(c[0], c[1]));
    x0 = std::min(x0, p.x());
    y0 = std::min(y0, p.y());
    x1 = std::max(x1, p.x());
    y1 = std::max(y1, p.y());
  }
  // Bilinear sampling reaches half a pixel past the edges.
  return {x0 - 1, y0 - 1, x1 + 1, y1 + 1};
}

}  // namespace

// Copies the box out of the layer, scaling all four channels by the mask's coverage. The box must
// not have negative coordinates, since they are divided into tile numbers and offsets directly.
PiecePixels maskedPixels(const Layer& layer, const SelectionMask& mask, const PixelRect& box) {
  PiecePixels out;
  if (box.empty()) return out;
  out.width = box.width;
  out.height = box.height;
  // Zeroed first because absent tiles and tiles outside the mask are skipped below and must stay
  // transparent.
  out.px.assign(std::size_t(box.width) * std::size_t(box.height) * 4, 0);
  for (int y = box.y; y < box.bottom(); ++y) {
    std::uint8_t* row = out.row(y - box.y);
    const int ty = y / kTileSize, ry = y % kTileSize;
    for (int x = box.x; x < box.right();) {
      const int tx = x / kTileSize;
      // Each step covers the run up to the next tile border or the box's right edge, so the tile
      // and mask lookups happen once per run instead of once per pixel.
      const int end = std::min(box.right(), (tx + 1) * kTileSize);
      const std::uint8_t* src = layer.tileForReading(tx, ty);
      if (src && !mask.tileEmpty(tx, ty)) {
        const std::uint8_t* s = src + (ry * kTileSize + x % kTileSize) * 4;
        std::uint8_t* d = row + std::size_t(x - box.x) * 4;
        if (mask.tileFull(tx, ty)) {
          std::memcpy(d, s, std::size_t(end - x) * 4);
        } else {
          const std::uint8_t* cov = mask.tile(tx, ty) + ry * kTileSize + x % kTileSize;
          for (int i = 0; i < end - x; ++i)
            for (int c = 0; c < 4; ++c) d[i * 4 + c] = weighed(s[i * 4 + c], cov[i]);
        }
      }
      x = end;
    }
  }
  return out;
}

FloatingPiece::FloatingPiece(const Layer& layer, PiecePixels pixels, bool lifted)
    : pixels_(std::move(pixels)),
      lifted_(lifted),
      preview_(std::make_unique<Layer>(layer.id(), layer)),
      holed_(std::size_t(layer.tileCount()), 0),
      holedTiles_(std::size_t(layer.tileCount())) {}

std::unique_ptr<FloatingPiece> FloatingPiece::lift(const Layer& layer, const SelectionMask& mask, const PixelRect& box,
                                                   const DirtyFn& dirty) {
  std::unique_ptr<FloatingPiece> f(new FloatingPiece(layer, maskedPixels(layer, mask, box), true));
  for (int i : mask.coveredTiles()) {
    const TilePtr& t = layer.tile(i);
    // No pixels here means nothing to cut, so the tile is not marked as holed.
    if (!t) continue;
    const int tx = i % layer.columns(), ty = i / layer.columns();
    // Stays null when the mask covers the tile fully or nothing visible remains after the cut.
    TilePtr left;
    if (!mask.tileFull(tx, ty)) {
      left = copyTile(*t);
      const std::uint8_t* cov = mask.tile(tx, ty);
      for (int p = 0; p < kTileSize * kTileSize; ++p)
        for (int c = 0; c < 4; ++c) left->px[p * 4 + c] = weighed(left->px[p * 4 + c], std::uint8_t(255 - cov[p]));
      if (tileIsTransparent(*left)) left.reset();
    }
    // The flag is needed beside the tile: a null holed tile means emptied, and without the flag
    // baseTile would bring back the layer's original pixels.
    f->holed_[std::size_t(i)] = 1;
    f->holedTiles_[std::size_t(i)] = left;
    f->preview_->setTile(i, std::move(left));
    dirty(tx, ty);
  }
  return f;
}

std::unique_ptr<FloatingPiece> FloatingPiece::pasted(const Layer& layer, PiecePixels pixels) {
  return std::unique_ptr<FloatingPiece>(new FloatingPiece(layer, std::move(pixels), false));
}

// What lies under the piece: the cut tile where something was lifted, otherwise the layer's
// current tile. It may be null.
const TilePtr& FloatingPiece::baseTile(const Layer& layer, int index) const {
  return holed_[std::size_t(index)] ? holedTiles_[std::size_t(index)] : layer.tile(index);
}

// Moves the piece to a new position. A mapping that cannot be inverted reaches no tiles, so the
// piece disappears from the preview and only the base remains.
void FloatingPiece::place(const Layer& layer, const QTransform& pieceToSheet, const DirtyFn& dirty) {
  bool invertible = false;
  const QTransform inverse = pieceToSheet.inverted(&invertible);
  std::vector<int> reached;
  if (invertible && !pixels_.empty()) {
    const auto a = placedArea(pixels_, pieceToSheet, layer);
    reached = tilesOver(layer, a[0], a[1], a[2], a[3]);
  }
  pieceToSheet_ = pieceToSheet;
  sheetToPiece_ = inverse;
  std::vector<char> now(std::size_t(layer.tileCount()), 0);
  for (int i : reached) now[std::size_t(i)] = 1;
  // Tiles the piece has left since the last placement go back to their base; those still reached
  // are repainted below.
  for (int i : placedTiles_) {
    if (now[std::size_t(i)]) continue;
    preview_->setTile(i, baseTile(layer, i));
    dirty(i % layer.columns(), i / layer.columns());
  }
  parallelFor(int(reached.size()), [&](int k) {
    const int i = reached[std::size_t(k)];
    const TilePtr& base = baseTile(layer, i);
    TilePtr out = preview_->tile(i);
    // The tile this preview painted last time is its own: paint it again in place.
    if (!out || out == base || out.use_count() > 1) {
      out = base ? copyTile(*base) : newEmptyTile();
    } else if (base) {
      std::memcpy(out->px, base->px, kTileBytes);
    } else {
      std::memset(out->px, 0, kTileBytes);
    }
    // The reached tiles come from a bounding box, so a rotated piece may miss some of them; those
    // get the base tile back.
    const bool landed = paintPieceOverTile(pixels_, inverse, i % layer.columns(), i / layer.columns(), out->px);
    preview_->setTile(i, landed ? std::move(out) : base);
  });
  // Reported after the parallel loop, so the callback runs on the calling thread.
  for (int i : reached) dirty(i % layer.columns(), i / layer.columns());
  placedTiles_ = std::move(reached);
}

// Merges the placed and the holed tiles, sorted and without repeats, as a piece resting over its
// own hole lists the same tile twice.
std::vector<int> FloatingPiece::touchedTiles() const {
  std::vector<int> out = placedTiles_;
  for (std::size_t i = 0; i < holed_.size(); ++i)
    if (holed_[i]) out.push_back(int(i));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// With the piece, the edits carry the preview's composed tiles. Without it they carry only the
// hole, which for a pasted piece is an empty list.
std::vector<TileEdit> FloatingPiece::edits(bool withPiece) const {
  std::vector<TileEdit> out;
  if (withPiece) {
    for (int i : touchedTiles()) out.push_back({layerId(), i, preview_->tile(i)});
  } else {
    for (std::size_t i = 0; i < holed_.size(); ++i)
      if (holed_[i]) out.push_back({layerId(), int(i), holedTiles_[i]});
  }
  return out;
}

// Renders the piece alone, without the layer beneath, cropped to the sheet. left and top receive
// the picture's position on the sheet, or 0 when the result is empty.
PiecePixels FloatingPiece::placedPixels(int& left, int& top) const {
  PiecePixels out;
  left = top = 0;
  if (placedTiles_.empty()) return out;
  const Layer& l = *preview_;
  const auto a = placedArea(pixels_, pieceToSheet_, l);
  // Rounded and clamped as in tilesOver, so the placed tiles cover this whole rectangle.
  const int x0 = int(std::clamp(std::floor(a[0]), 0.0, double(l.width())));
  const int y0 = int(std::clamp(std::floor(a[1]), 0.0, double(l.height())));
  const int x1 = int(std::clamp(std::ceil(a[2]), 0.0, double(l.width())));
  const int y1 = int(std::clamp(std::ceil(a[3]), 0.0, double(l.height())));
  if (x1 <= x0 || y1 <= y0) return out;
  left = x0;
  top = y0;
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.px.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);
  // Each tile writes its own part of the picture.
  parallelFor(int(placedTiles_.size()), [&](int k) {
    const int i = placedTiles_[std::size_t(k)];
    const int tx = i % l.columns(), ty = i / l.columns();
    alignas(64) std::uint8_t tile[kTileBytes];
    std::memset(tile, 0, kTileBytes);
    if (!paintPieceOverTile(pixels_, sheetToPiece_, tx, ty, tile)) return;
    // Copies the overlap of tile and picture. With 64-pixel tiles and x0 = 70, tile column 1
    // starts at xa = 70, so its pixel 6 lands in picture column 0.
    for (int y = std::max(y0, ty * kTileSize); y < std::min(y1, (ty + 1) * kTileSize); ++y) {
      const int xa = std::max(x0, tx * kTileSize), xb = std::min(x1, (tx + 1) * kTileSize);
      if (xb <= xa) break;
      std::memcpy(out.row(y - y0) + std::size_t(xa - x0) * 4,
                  tile + ((y - ty * kTileSize) * kTileSize + (xa - tx * kTileSize)) * 4, std::size_t(xb - xa) * 4);
    }
  });
  return out;
}

}  // namespace quvrel::engine
