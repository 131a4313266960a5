/*
 * Holds one stroke as 16-bit coverage per tile, beside a copy of the pixels from before the
 * stroke. After begin(), callers write through coverage() and report the changed box with touch();
 * composite() then rebuilds those boxes from the copy and the accumulated coverage, so repeated
 * composites do not build up paint. Strokes that paint pixels themselves use directPixels(),
 * touch() and flushDirect() instead. restore() puts the copies back, and end() recycles the tiles.
 */
#include "brush/stroke_buffer.h"

#include <algorithm>
#include <cstring>

#include "brush/row_kernels.h"
#include "brush/screentone.h"

namespace quvrel::engine {

// The surface is kept by pointer and must outlive the stroke. Grid sizes round up, so a partial
// tile at the right or bottom edge counts, and -1 marks a tile the stroke has not reached.
void StrokeBuffer::begin(PaintSurface& surface) {
  end();
  surface_ = &surface;
  tilesX_ = (surface.width() + kTileSize - 1) / kTileSize;
  tilesY_ = (surface.height() + kTileSize - 1) / kTileSize;
  index_.assign(std::size_t(std::max(0, tilesX_ * tilesY_)), -1);
}

namespace {
// Enough tiles for a long stroke of a broad brush (about 6 MB); more are freed after each mark.
constexpr std::size_t kSpareTiles = 256;
// Fresh tiles come in batches: the cost of new memory falls on one pen event in many.
constexpr std::size_t kBatch = 16;
}  // namespace

// count is the total of spare tiles wanted, not the number to add.
void StrokeBuffer::reserveTiles(std::size_t count) {
  while (spare_.size() < count) {
    auto t = std::make_unique<Tile>();
    t->coverage.fill(0);  // touches the memory now, not under the pen
    t->zeroed = true;
    spare_.push_back(std::move(t));
  }
}

void StrokeBuffer::end() {
  surface_ = nullptr;
  for (auto& t : tiles_) {
    // Tiles left over when the spare list is full are freed by the clear() below.
    if (spare_.size() >= kSpareTiles) break;
    // Only the flag changes here: coverageOf() clears the old values if the tile is used again,
    // which keeps end() cheap.
    t->zeroed = false;
    spare_.push_back(std::move(t));
  }
  tiles_.clear();
  index_.clear();
  pending_.clear();
  tilesX_ = tilesY_ = 0;
}

// Finds the stroke's tile, creating it on first request, and returns null off the sheet or outside
// a stroke. Creation copies the surface's pixels, so it must happen before anything paints on that
// tile. Tiles are held by pointer, so a returned address survives growth of tiles_ until end().
StrokeBuffer::Tile* StrokeBuffer::tile(int tx, int ty) {
  if (!surface_ || tx < 0 || ty < 0 || tx >= tilesX_ || ty >= tilesY_) return nullptr;
  int& slot = index_[std::size_t(ty) * tilesX_ + tx];
  if (slot < 0) {
    if (spare_.empty()) reserveTiles(kBatch);
    std::unique_ptr<Tile> t = std::move(spare_.back());
    spare_.pop_back();
    t->tx = tx;
    t->ty = ty;
    t->pending = false;
    // An inverted box is empty, and the first touch() sets it correctly through min and max.
    t->x0 = t->y0 = kTileSize;
    t->x1 = t->y1 = 0;
    if (const std::uint8_t* px = surface_->tileForReading(tx, ty)) {
      // A recycled tile may still own a buffer, which is overwritten; with no surface pixels it is
      // dropped, since a null copy means the tile was empty.
      if (!t->before) t->before = std::make_unique<Pixels>();
      std::memcpy(t->before->data(), px, kTileBytes);
    } else {
      t->before.reset();
    }
    slot = int(tiles_.size());
    tiles_.push_back(std::move(t));
  }
  return tiles_[std::size_t(slot)].get();
}

std::uint16_t* StrokeBuffer::coverageOf(Tile& t) {
  if (!t.zeroed) {
    t.coverage.fill(0);
    t.zeroed = true;
  }
  return t.coverage.data();
}

// Writing here queues nothing: without a touch() over the same pixels, composite() will not show
// them.
std::uint16_t* StrokeBuffer::coverage(int tx, int ty) {
  Tile* t = tile(tx, ty);
  return t ? coverageOf(*t) : nullptr;
}

void StrokeBuffer::touch(int tx, int ty, int x0, int y0, int x1, int y1) {
  Tile* t = tile(tx, ty);
  // The composite writes whole rows of this box: it must stay inside the tile.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, kTileSize);
  y1 = std::min(y1, kTileSize);
  if (!t || x0 >= x1 || y0 >= y1) return;
  t->x0 = std::min(t->x0, x0);
  t->y0 = std::min(t->y0, y0);
  t->x1 = std::max(t->x1, x1);
  t->y1 = std::max(t->y1, y1);
  // The flag keeps a tile from being queued twice; further touches just widen its box.
  if (!t->pending) {
    t->pending = true;
    pending_.push_back(index_[std::size_t(ty) * tilesX_ + tx]);
  }
}

std::uint8_t* StrokeBuffer::directPixels(int tx, int ty) {
  // tile() comes first so that the copy is taken before the caller can write.
  return tile(tx, ty) ? surface_->tileForWriting(tx, ty) : nullptr;
}

// Unlike tile(), this creates nothing; null also stands for a tile that was empty or that the
// stroke has not reached.
const std::uint8_t* StrokeBuffer::before(int tx, int ty) const {
  if (!surface_ || tx < 0 || ty < 0 || tx >= tilesX_ || ty >= tilesY_) return nullptr;
  const int slot = index_[std::size_t(ty) * tilesX_ + tx];
  if (slot < 0 || !tiles_[std::size_t(slot)]->hadPixels()) return nullptr;
  return tiles_[std::size_t(slot)]->before->data();
}

namespace {

// Coverage 0–65535 to a blend weight 0–65535, with the watercolour's pigment gathering at the rim.
inline std::uint32_t wetEdgeWeight(std::uint32_t m) {
  // The curve peaks at x = 2/3 with 1 and falls to 0.75 at x = 1, so the rim comes out denser than
  // the core.
  const float x = m * (1.0f / 65535.0f);
  return std::uint32_t(std::clamp(3.0f * x - 2.25f * x * x, 0.0f, 1.0f) * 65535.0f);
}

// The weight a runs 0–65536: 0 returns dst and 65536 returns src exactly, and the sum fits in 32
// bits.
inline std::uint8_t mix16(std::uint32_t src, std::uint32_t dst, std::uint32_t a) {
  return std::uint8_t((src * a + dst * (65536u - a) + 32768u) >> 16);
}

}  // namespace

namespace {

// A row of plain paint under a selection: the row kernels' weights, scaled by the selection's
// coverage (0–255 taken as 0–256).
void selectedRow(const std::uint16_t* cov, const std::uint8_t* before, std::uint8_t* out, const std::uint8_t* sel,
                 int x0, int x1, const PaintRow& p) {
  const std::uint32_t colour[4] = {p.red, p.green, p.blue, p.alpha};
  for (int x = x0; x < x1; ++x) {
    std::uint32_t a = cov[x];
    if (p.opacity < 65536) a = (a * p.opacity) >> 16;
    std::uint32_t w = (a >> 8) + ((a >> 7) & 1);
    // A selection value of 255 becomes 256 and leaves w unchanged, so fully selected pixels match
    // the row kernels exactly.
    w = (w * (sel[x] + (sel[x] >> 7u)) + 128) >> 8;
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t d = before ? before[x * 4 + k] : 0;
      out[x * 4 + k] = std::uint8_t((colour[k] * w + d * (256 - w) + 128) >> 8);
    }
  }
}

}  // namespace

// The common cases: paint or erase, with or without a wet edge, no lock or tone.
void StrokeBuffer::compositePlain(Tile& t, const CoverageStyle& style, std::uint8_t* out,
                                  const std::uint8_t* selection) {
  const bool erase = style.blend == DabBlend::erase;
  // Erasing is painting with transparent black: the before pixel, alpha included, is scaled by 256
  // - w.
  const PaintRow paint{erase ? std::uint8_t(0) : style.red, erase ? std::uint8_t(0) : style.green,
                       erase ? std::uint8_t(0) : style.blue, erase ? std::uint8_t(0) : std::uint8_t(255),
                       std::uint32_t(std::clamp(style.opacity, 0.0f, 1.0f) * 65536.0f)};
  const RowKernels& kernels = rowKernels();
  const std::uint16_t* cov = coverageOf(t);
  // The vector kernels load whole blocks, reaching past the box, so this covers a full row and
  // starts at zero; they mask those pixels out of the result.
  std::array<std::uint16_t, kTileSize> wet{};
  for (int y = t.y0; y < t.y1; ++y) {
    const std::uint8_t* before = t.before ? t.before->data() + y * kTileSize * 4 : nullptr;
    std::uint8_t* o = out + y * kTileSize * 4;
    const std::uint16_t* row = cov + y * kTileSize;
    if (style.wetEdge) {
      for (int x = t.x0; x < t.x1; ++x) wet[std::size_t(x)] = std::uint16_t(wetEdgeWeight(row[x]));
      row = wet.data();
    }
    if (selection) {
      selectedRow(row, before, o, selection + y * kTileSize, t.x0, t.x1, paint);
    } else {
      kernels.paintRow(row, before, o, t.x0, t.x1, paint);
    }
  }
}

void StrokeBuffer::compositeTile(Tile& t, const CoverageStyle& style, std::uint8_t* out) {
  const std::uint8_t* selection = surface_->selectionTile(t.tx, t.ty);
  const bool alphaLocked = surface_->alphaLocked();
  // A lock, a tone or another blend needs the pixel-by-pixel path below.
  if ((style.blend == DabBlend::normal || style.blend == DabBlend::erase) && !alphaLocked && !style.tone) {
    compositePlain(t, style, out, selection);
    return;
  }
  const std::uint32_t opacity = std::uint32_t(std::clamp(style.opacity, 0.0f, 1.0f) * 65536.0f);
  const std::uint32_t cr = style.red, cg = style.green, cb = style.blue;
  const std::uint8_t* before = t.before ? t.before->data() : nullptr;
  const bool hadPixels = t.hadPixels();
  const std::uint16_t* coverage = coverageOf(t);
  for (int y = t.y0; y < t.y1; ++y) {
    for (int x = t.x0; x < t.x1; ++x) {
      const int i = y * kTileSize + x;
      std::uint32_t m = coverage[i];
      if (style.wetEdge) m = wetEdgeWeight(m);
      if (style.tone) {
        const int sx = t.tx * kTileSize + x, sy = t.ty * kTileSize + y;
        // For halftone the stroke's coverage becomes the pattern's weight and so the size of its
        // dots. Zero is handled apart because a solid tone returns 1 at any weight and would fill
        // untouched pixels.
        m = style.halftone ? (m ? std::uint32_t(style.tone->coverage(sx, sy, m / 65535.0f) * 65535.0f) : 0u)
                           : std::uint32_t(m * style.tone->coverage(sx, sy));
      }
      std::uint32_t a = (m * opacity) >> 16;  // 0–65535
      if (selection) a = (a * (selection[i] + (selection[i] >> 7))) >> 8;
      if (a) a += a >> 15;  // 65535 -> 65536: full coverage replaces exactly
      const std::uint8_t* d = before + i * 4;
      std::uint8_t* o = out + i * 4;
      const std::uint32_t dr = hadPixels ? d[0] : 0, dg = hadPixels ? d[1] : 0, db = hadPixels ? d[2] : 0,
                          da = hadPixels ? d[3] : 0;
      switch (style.blend) {
        case DabBlend::erase:
          if (alphaLocked) a = 0;  // erasing only changes transparency, which is locked
          o[0] = mix16(0, dr, a);
          o[1] = mix16(0, dg, a);
          o[2] = mix16(0, db, a);
          o[3] = mix16(0, da, a);
          break;
        case DabBlend::screen: {
          // Premultiplied screen: lightens colour, adds coverage like "over".
          const std::uint32_t sa = (255u * a) >> 16, sr = (cr * a) >> 16, sg = (cg * a) >> 16, sb = (cb * a) >> 16;
          // s + d - s × d / 255 stays within 255: 128 over 128 gives 192.
          o[0] = std::uint8_t(sr + dr - (sr * dr + 127) / 255);
          o[1] = std::uint8_t(sg + dg - (sg * dg + 127) / 255);
          o[2] = std::uint8_t(sb + db - (sb * db + 127) / 255);
          o[3] = alphaLocked ? std::uint8_t(da) : std::uint8_t(sa + da - (sa * da + 127) / 255);
          // Screening adds colour while the alpha stays, so each channel is capped to keep
          // premultiplied colour within its alpha.
          if (alphaLocked) {
            o[0] = std::min(o[0], o[3]);
            o[1] = std::min(o[1], o[3]);
            o[2] = std::min(o[2], o[3]);
          }
          break;
        }
        default:
          // The paint is premultiplied by the existing alpha first: 255 on a pixel of alpha 128
          // becomes 128, and a transparent pixel stays empty.
          if (alphaLocked) {
            // The colour changes, the coverage of every pixel stays.
            o[0] = mix16((cr * da + 127) / 255, dr, a);
            o[1] = mix16((cg * da + 127) / 255, dg, a);
            o[2] = mix16((cb * da + 127) / 255, db, a);
            o[3] = std::uint8_t(da);
          } else {
            o[0] = mix16(cr, dr, a);
            o[1] = mix16(cg, dg, a);
            o[2] = mix16(cb, db, a);
            o[3] = mix16(255, da, a);
          }
          break;
      }
    }
  }
}

// Rewrites the touched boxes alone, so a changed style reaches older parts of the stroke only if
// they are touched again. Outside a stroke the queue is empty and the surface is not used.
std::vector<TileIndex> StrokeBuffer::composite(const CoverageStyle& style) {
  std::vector<TileIndex> dirty;
  dirty.reserve(pending_.size());
  for (int slot : pending_) {
    Tile& t = *tiles_[std::size_t(slot)];
    t.pending = false;
    if (std::uint8_t* out = surface_->tileForWriting(t.tx, t.ty)) {
      compositeTile(t, style, out);
      surface_->markDirty(t.tx, t.ty);
      dirty.push_back({t.tx, t.ty});
    }
    // Reset even when the surface gave no pixels to write, since the tile leaves the queue either
    // way.
    t.x0 = t.y0 = kTileSize;
    t.x1 = t.y1 = 0;
  }
  pending_.clear();
  return dirty;
}

// The pixels are already on the surface, so this just reports the touched tiles and empties their
// boxes.
std::vector<TileIndex> StrokeBuffer::flushDirect() {
  std::vector<TileIndex> dirty;
  for (int slot : pending_) {
    Tile& t = *tiles_[std::size_t(slot)];
    t.pending = false;
    t.x0 = t.y0 = kTileSize;
    t.x1 = t.y1 = 0;
    surface_->markDirty(t.tx, t.ty);
    dirty.push_back({t.tx, t.ty});
  }
  pending_.clear();
  return dirty;
}

// Forgets the mark but keeps the tiles and their copies. Touching each whole tile makes the next
// composite() rewrite it from its copy, which removes the old mark from the surface.
void StrokeBuffer::clearCoverage() {
  for (auto& t : tiles_) {
    t->zeroed = false;
    // The tile already exists, so touch() adds nothing to tiles_ while the loop walks it.
    touch(t->tx, t->ty, 0, 0, kTileSize, kTileSize);
  }
}

// Cancels the stroke's effect but not the stroke: the copies stay, so painting can start again
// from the same pixels.
std::vector<TileIndex> StrokeBuffer::restore() {
  std::vector<TileIndex> dirty;
  if (!surface_) return dirty;
  for (auto& t : tiles_) {
    if (std::uint8_t* out = surface_->tileForWriting(t->tx, t->ty)) {
      if (t->hadPixels()) {
        std::memcpy(out, t->before->data(), kTileBytes);
      } else {
        std::memset(out, 0, kTileBytes);
      }
      surface_->markDirty(t->tx, t->ty);
      dirty.push_back({t->tx, t->ty});
    }
    t->zeroed = false;
    // The flag is cleared along with the queue; a tile still flagged but no longer listed would be
    // passed over by touch().
    t->pending = false;
  }
  pending_.clear();
  return dirty;
}

}  // namespace quvrel::engine
