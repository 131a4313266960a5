/*
 * Turns a polygon into per-pixel coverage split over a grid of tiles, and answers lookups on the
 * result. fromPolygon narrows the work to the tiles under polygonBounds, then either fills them
 * directly, for a whole-pixel rectangle, or lets Qt rasterise the outline and copies the bytes
 * out. Each finished tile passes through keep, and the lookups depend on that: they tell empty and
 * full tiles by the pointer alone, without reading pixels.
 */
#include "selection/selection_mask.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/parallel.h"

namespace quvrel::engine {

namespace {

using TileCoverage = SelectionMask::TileCoverage;

// slot returns a reference, so a position off the grid needs a null pointer that outlives the
// call.
const std::shared_ptr<const TileCoverage>& noTile() {
  static const std::shared_ptr<const TileCoverage> none;
  return none;
}

const TileCoverage& zeroCoverage() {
  static const TileCoverage zeros{};
  return zeros;
}

// tileFull compares with this very pointer, so a tile of 255s that had not been swapped for it
// would not count as full.
const std::shared_ptr<const TileCoverage>& fullTile() {
  static const std::shared_ptr<const TileCoverage> full = [] {
    auto t = std::make_shared<TileCoverage>();
    t->fill(255);
    return std::shared_ptr<const TileCoverage>(std::move(t));
  }();
  return full;
}

// The tile as it is best kept: nothing, the shared full tile, or its own bytes.
std::shared_ptr<const TileCoverage> keep(const TileCoverage& t) {
  // One pixel is enough to clear a flag: 255 everywhere but a single 254 leaves both false, and
  // the tile keeps its own bytes.
  bool none = true;
  bool full = true;
  for (std::uint8_t v : t) {
    none = none && v == 0;
    full = full && v == 255;
  }
  if (none) return nullptr;
  if (full) return fullTile();
  return std::make_shared<TileCoverage>(t);
}

// A rectangle on whole pixels, square to the sheet: the polygon's points take two x and two y
// values, all whole, and every edge runs along an axis.
bool wholePixelRectangle(const std::vector<PointF>& polygon, PixelRect& rect) {
  if (polygon.size() < 4) return false;
  double xs[2] = {polygon[0].x, polygon[0].x};
  double ys[2] = {polygon[0].y, polygon[0].y};
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const PointF& p = polygon[i];
    const PointF& q = polygon[(i + 1) % polygon.size()];
    if (p.x != std::floor(p.x) || p.y != std::floor(p.y)) return false;
    if (p.x != q.x && p.y != q.y) return false;
    xs[0] = std::min(xs[0], p.x);
    xs[1] = std::max(xs[1], p.x);
    ys[0] = std::min(ys[0], p.y);
    ys[1] = std::max(ys[1], p.y);
  }
  // Edges along the axes would also admit an L shape; its inner corner lies on neither extreme, so
  // it is turned away here.
  for (const PointF& p : polygon)
    if ((p.x != xs[0] && p.x != xs[1]) || (p.y != ys[0] && p.y != ys[1])) return false;
  rect = {int(xs[0]), int(ys[0]), int(xs[1] - xs[0]), int(ys[1] - ys[0])};
  return true;
}

}  // namespace

PixelRect polygonBounds(const std::vector<PointF>& polygon, int sheetWidth, int sheetHeight) {
  if (polygon.empty()) return {};
  double x0 = polygon[0].x, x1 = x0, y0 = polygon[0].y, y1 = y0;
  for (const PointF& p : polygon) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // Rounded outwards, so x from 1.2 to 3.0 gives left 1, right 3 and width 2. Clamping happens
  // while the values are still doubles, so a point far off the sheet cannot overflow the int.
  const int left = int(std::clamp(std::floor(x0), 0.0, double(sheetWidth)));
  const int top = int(std::clamp(std::floor(y0), 0.0, double(sheetHeight)));
  const int right = int(std::clamp(std::ceil(x1), 0.0, double(sheetWidth)));
  const int bottom = int(std::clamp(std::ceil(y1), 0.0, double(sheetHeight)));
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

SelectionMask SelectionMask::fromPolygon(int sheetWidth, int sheetHeight, const std::vector<PointF>& polygon) {
  SelectionMask m;
  m.columns_ = (sheetWidth + kTileSize - 1) / kTileSize;
  m.rows_ = (sheetHeight + kTileSize - 1) / kTileSize;
  m.tiles_.resize(static_cast<std::size_t>(m.columns_) * static_cast<std::size_t>(m.rows_));
  const PixelRect bounds = polygonBounds(polygon, sheetWidth, sheetHeight);
  if (bounds.empty() || polygon.size() < 3) return m;

  // right() and bottom() are one past the last pixel, hence the - 1: without it a selection ending
  // on a tile border would reach into the next tile, perhaps off the grid.
  const int tx0 = bounds.x / kTileSize, tx1 = (bounds.right() - 1) / kTileSize;
  const int ty0 = bounds.y / kTileSize, ty1 = (bounds.bottom() - 1) / kTileSize;
  PixelRect rect;
  if (wholePixelRectangle(polygon, rect)) {
    for (int ty = ty0; ty <= ty1; ++ty)
      for (int tx = tx0; tx <= tx1; ++tx) {
        TileCoverage t{};
        const int ox = tx * kTileSize, oy = ty * kTileSize;
        // The rectangle's overlap with this tile, in the tile's own pixels. Each visited tile lies
        // under the bounds and so meets the rectangle, which keeps bx - ax positive for the memset
        // below.
        const int ax = std::max(rect.x, ox) - ox, bx = std::min(rect.right(), ox + kTileSize) - ox;
        const int ay = std::max(rect.y, oy) - oy, by = std::min(rect.bottom(), oy + kTileSize) - oy;
        for (int y = ay; y < by; ++y) std::memset(t.data() + y * kTileSize + ax, 255, std::size_t(bx - ax));
        m.tiles_[std::size_t(ty * m.columns_ + tx)] = keep(t);
      }
  } else {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(polygon[0].x, polygon[0].y);
    for (std::size_t i = 1; i < polygon.size(); ++i) path.lineTo(polygon[i].x, polygon[i].y);
    path.closeSubpath();
    // Bands of tile rows, rasterised side by side: a band's picture stays small however large
    // the selection.
    constexpr int kBandRows = 4;
    // Rows 2 to 10 make (10 - 2) / 4 + 1 = 3 bands, of 4, 4 and 1 rows.
    const int bands = (ty1 - ty0) / kBandRows + 1;
    const int left = tx0 * kTileSize, width = (tx1 - tx0 + 1) * kTileSize;
    // Each band writes its own slots of tiles_, which already has its final size, so the bands
    // need no lock between them.
    parallelFor(bands, [&](int b) {
      const int bandTop = ty0 + b * kBandRows;
      const int bandRows = std::min(kBandRows, ty1 - bandTop + 1);
      QImage picture(width, bandRows * kTileSize, QImage::Format_Alpha8);
      picture.fill(0);
      {
        // The inner scope ends the painter before the scan lines are read below.
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-left, -bandTop * kTileSize);
        p.fillPath(path, QColor(0, 0, 0, 255));
      }
      for (int r = 0; r < bandRows; ++r)
        for (int tx = tx0; tx <= tx1; ++tx) {
          TileCoverage t;
          for (int y = 0; y < kTileSize; ++y)
            std::memcpy(t.data() + y * kTileSize, picture.constScanLine(r * kTileSize + y) + (tx - tx0) * kTileSize,
                        kTileSize);
          m.tiles_[std::size_t((bandTop + r) * m.columns_ + tx)] = keep(t);
        }
    });
  }
  // Counted after the bands have finished, so they share no counter.
  for (const auto& t : m.tiles_) m.coveredTiles_ += t ? 1 : 0;
  return m;
}

const std::shared_ptr<const TileCoverage>& SelectionMask::slot(int tx, int ty) const {
  if (tx < 0 || ty < 0 || tx >= columns_ || ty >= rows_) return noTile();
  return tiles_[std::size_t(ty * columns_ + tx)];
}

const std::uint8_t* SelectionMask::tile(int tx, int ty) const {
  const auto& t = slot(tx, ty);
  return t ? t->data() : zeroCoverage().data();
}

bool SelectionMask::tileEmpty(int tx, int ty) const { return !slot(tx, ty); }

bool SelectionMask::tileFull(int tx, int ty) const { return slot(tx, ty) == fullTile(); }

std::uint8_t SelectionMask::at(int x, int y) const {
  // Division truncates towards zero, so x = -1 would land in tile 0 with a negative remainder and
  // read outside its bytes; slot's own range check would not catch that.
  if (x < 0 || y < 0) return 0;
  const auto& t = slot(x / kTileSize, y / kTileSize);
  return t ? (*t)[std::size_t((y % kTileSize) * kTileSize + x % kTileSize)] : 0;
}

std::vector<int> SelectionMask::coveredTiles() const {
  std::vector<int> out;
  out.reserve(std::size_t(coveredTiles_));
  for (std::size_t i = 0; i < tiles_.size(); ++i)
    if (tiles_[i]) out.push_back(int(i));
  return out;
}

}  // namespace quvrel::engine
