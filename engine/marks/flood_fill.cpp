#include "marks/flood_fill.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "brush/screentone.h"
#include "marks/mark_error.h"

namespace quvrel::engine {
namespace {

enum : std::uint8_t { kOutside = 0, kArea = 1, kRim = 2 };

struct Bounds {
  int x0, y0, x1, y1;  // inclusive; x1 < x0 when empty
};

// Distance of every pixel to the nearest pixel where `feature` is set, in fifths of a pixel
// (5 straight, 7 diagonal), capped at `cap`: two sweeps over the rows, cheap and cache-friendly.
std::vector<std::uint16_t> chamferDistance(const std::vector<std::uint8_t>& feature, int w, int h, std::uint16_t cap) {
  std::vector<std::uint16_t> d(feature.size());
  for (std::size_t i = 0; i < feature.size(); ++i) d[i] = feature[i] ? 0 : cap;
  auto relax = [&](std::size_t i, std::size_t j, int cost) {
    const int v = d[j] + cost;
    if (v < d[i]) d[i] = std::uint16_t(v);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y) * w + x;
      if (!d[i]) continue;
      if (x > 0) relax(i, i - 1, 5);
      if (y > 0) {
        relax(i, i - w, 5);
        if (x > 0) relax(i, i - w - 1, 7);
        if (x < w - 1) relax(i, i - w + 1, 7);
      }
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    for (int x = w - 1; x >= 0; --x) {
      const std::size_t i = std::size_t(y) * w + x;
      if (!d[i]) continue;
      if (x < w - 1) relax(i, i + 1, 5);
      if (y < h - 1) {
        relax(i, i + w, 5);
        if (x < w - 1) relax(i, i + w + 1, 7);
        if (x > 0) relax(i, i + w - 1, 7);
      }
    }
  }
  return d;
}

// Marks the pixels within the square root of `r2` of a pixel of `feature` (those included). The
// nearest feature pixel always lies on the feature's rim, so discs stamped around the rim do it when
// the rim is short (inked lines); a rim of countless specks (screentones, grain) takes the sweeps.
std::vector<std::uint8_t> within(const std::vector<std::uint8_t>& feature, int w, int h, int r2) {
  std::vector<std::uint8_t> out(feature.size());
  std::vector<std::size_t> rim;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t j = std::size_t(y) * w + x;
      if (!feature[j]) continue;
      out[j] = 1;
      const bool edge = (x > 0 && !feature[j - 1]) || (x < w - 1 && !feature[j + 1]) ||
                        (y > 0 && !feature[j - w]) || (y < h - 1 && !feature[j + w]);
      if (edge) rim.push_back(j);
    }
  }
  const int r = int(std::sqrt(float(r2)));
  std::vector<std::pair<int, int>> disc;
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      if (dx * dx + dy * dy <= r2 && (dx || dy)) disc.push_back({dx, dy});
    }
  }
  if (rim.size() * disc.size() <= 2 * out.size()) {
    for (std::size_t j : rim) {
      const int x = int(j % std::size_t(w)), y = int(j / std::size_t(w));
      for (auto [dx, dy] : disc) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < w && ny < h) out[std::size_t(ny) * w + nx] = 1;
      }
    }
    return out;
  }
  const float reach = std::sqrt(float(r2));
  const std::vector<std::uint16_t> d = chamferDistance(feature, w, h, std::uint16_t(5 * (r + 2) + 7));
  for (std::size_t j = 0; j < out.size(); ++j) out[j] = d[j] <= 5.0f * reach + 0.5f;
  return out;
}

// Sheet-sized working maps, kept from one fill to the next: a fill then costs what its area costs,
// not the allocation of the whole sheet. `region` is all kOutside between fills.
struct FillScratch {
  int w = 0, h = 0;
  std::vector<std::uint8_t> match, region;

  static FillScratch& forSheet(int w, int h) {
    thread_local FillScratch scratch;
    if (scratch.w != w || scratch.h != h) {
      scratch.w = w;
      scratch.h = h;
      scratch.match.assign(std::size_t(w) * h, 0);
      scratch.region.assign(std::size_t(w) * h, kOutside);
    }
    return scratch;
  }
  void forget(const Bounds& b) {
    if (b.x1 < b.x0) return;
    for (int y = std::max(0, b.y0); y <= std::min(h - 1, b.y1); ++y) {
      std::fill(&region[std::size_t(y) * w + std::max(0, b.x0)], &region[std::size_t(y) * w + std::min(w - 1, b.x1)] + 1,
                std::uint8_t(kOutside));
    }
  }
};

// Marks with kArea the 4-connected pixels where allowed(x, y) holds that are reachable from
// (sx, sy); returns their bounds.
template <typename Allowed>
Bounds scanlineFill(Allowed allowed, std::vector<std::uint8_t>& region, int w, int h, int sx, int sy) {
  Bounds b{w, h, -1, -1};
  std::vector<std::pair<int, int>> stack{{sx, sy}};
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    std::uint8_t* row = &region[std::size_t(y) * w];
    if (row[x] || !allowed(x, y)) continue;
    int l = x, r = x;
    while (l > 0 && !row[l - 1] && allowed(l - 1, y)) --l;
    while (r < w - 1 && !row[r + 1] && allowed(r + 1, y)) ++r;
    std::fill(row + l, row + r + 1, std::uint8_t(kArea));
    b = {std::min(b.x0, l), std::min(b.y0, y), std::max(b.x1, r), std::max(b.y1, y)};
    for (int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const std::uint8_t* nrow = &region[std::size_t(ny) * w];
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        const bool open = !nrow[i] && allowed(i, ny);
        if (open && !inRun) stack.push_back({i, ny});
        inRun = open;
      }
    }
  }
  return b;
}

// Which pixels belong with the seed's colour, worked out a tile at a time as the flood gets there:
// a fill then reads only the tiles its area reaches. The layer's own pixels are read in place; a
// composite is made tile by tile.
class SeedMatch {
 public:
  SeedMatch(const PaintSurface& layer, const CompositeSource& source, bool ownLayer, int sx, int sy, int tolerance,
            std::vector<std::uint8_t>& match)
      : layer_(layer), source_(source), ownLayer_(ownLayer), w_(layer.width()), h_(layer.height()),
        tilesX_((w_ + kTileSize - 1) / kTileSize), tolerance_(tolerance), match_(match),
        known_(std::size_t(tilesX_) * ((h_ + kTileSize - 1) / kTileSize), 0) {
    if (source.compositeTile(sx / kTileSize, sy / kTileSize, tile_.data())) {
      const std::uint8_t* p = &tile_[std::size_t((sy % kTileSize) * kTileSize + sx % kTileSize) * 4];
      seed_ = {p[0], p[1], p[2], p[3]};
    }
    const std::array<std::uint8_t, 4> clear{};
    clearMatches_ = matches(clear.data());
  }

  bool at(int x, int y) {
    const int tx = x / kTileSize, ty = y / kTileSize;
    if (!known_[std::size_t(ty) * tilesX_ + tx]) learnTile(tx, ty);
    return match_[std::size_t(y) * w_ + x];
  }

 private:
  bool matches(const std::uint8_t* p) const {
    for (int k = 0; k < 4; ++k) {
      if (std::abs(int(p[k]) - int(seed_[k])) > tolerance_) return false;
    }
    return true;
  }

  void learnTile(int tx, int ty) {
    known_[std::size_t(ty) * tilesX_ + tx] = 1;
    const std::uint8_t* px0 = ownLayer_ ? layer_.tileForReading(tx, ty)
                                        : (source_.compositeTile(tx, ty, tile_.data()) ? tile_.data() : nullptr);
    for (int py = 0; py < kTileSize; ++py) {
      const int yy = ty * kTileSize + py;
      if (yy >= h_) break;
      std::uint8_t* row = &match_[std::size_t(yy) * w_];
      const int xEnd = std::min(kTileSize, w_ - tx * kTileSize);
      if (!px0) {
        std::fill_n(row + tx * kTileSize, xEnd, std::uint8_t(clearMatches_));
        continue;
      }
      const std::uint8_t* p = px0 + std::size_t(py) * kTileSize * 4;
      for (int px = 0; px < xEnd; ++px, p += 4) {
        row[tx * kTileSize + px] = tolerance_ == 0
                                       ? (p[0] == seed_[0] && p[1] == seed_[1] && p[2] == seed_[2] && p[3] == seed_[3])
                                       : matches(p);
      }
    }
  }

  const PaintSurface& layer_;
  const CompositeSource& source_;
  const bool ownLayer_;
  const int w_, h_, tilesX_, tolerance_;
  std::vector<std::uint8_t>& match_;
  std::vector<std::uint8_t> known_;
  std::array<std::uint8_t, kTileBytes> tile_{};
  std::array<std::uint8_t, 4> seed_{};
  bool clearMatches_ = false;
};

Bounds grown(const Bounds& b, int x, int y) {
  return {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
}

// Gap closing: pixels nearer than `reach` to the outline count as outline while flooding, so the
// flood cannot slip through narrow openings; the area then grows back up to the outline (never
// across it). The flood that ignores gaps bounds the one that closes them: the work stays in its
// box. Rewrites `region` and `area` when the closed flood holds; `touched` grows to what changed.
void closeGaps(SeedMatch& match, std::vector<std::uint8_t>& region, int w, int h, int sx, int sy, int reach,
               Bounds& area, Bounds& touched) {
  const int margin = reach + 3;
  const int x0 = std::max(0, area.x0 - margin), y0 = std::max(0, area.y0 - margin);
  const int bw = std::min(w - 1, area.x1 + margin) - x0 + 1, bh = std::min(h - 1, area.y1 + margin) - y0 + 1;
  std::vector<std::uint8_t> outline(std::size_t(bw) * bh), plain(outline.size());
  bool anyOutline = false;
  for (int y = 0; y < bh; ++y) {
    for (int x = 0; x < bw; ++x) {
      const std::size_t i = std::size_t(y + y0) * w + (x + x0), j = std::size_t(y) * bw + x;
      outline[j] = !match.at(x + x0, y + y0);
      plain[j] = region[i] == kArea;
      anyOutline |= outline[j] != 0;
    }
  }
  if (!anyOutline) return;
  const std::size_t seed = std::size_t(sy - y0) * bw + (sx - x0);
  std::vector<std::uint8_t> open = plain;
  const std::vector<std::uint8_t> shut = within(outline, bw, bh, reach * reach);
  for (std::size_t j = 0; j < open.size(); ++j) open[j] = open[j] && !shut[j];
  if (!open[seed]) return;
  std::vector<std::uint8_t> closedArea(plain.size(), kOutside);
  scanlineFill([&](int x, int y) { return open[std::size_t(y) * bw + x] != 0; }, closedArea, bw, bh, sx - x0, sy - y0);
  const std::vector<std::uint8_t> toArea = within(closedArea, bw, bh, reach * reach + reach);
  area = {w, h, -1, -1};
  touched = {x0, y0, x0 + bw - 1, y0 + bh - 1};
  for (int y = 0; y < bh; ++y) {
    for (int x = 0; x < bw; ++x) {
      const std::size_t j = std::size_t(y) * bw + x;
      const bool in = closedArea[j] || (plain[j] && toArea[j]);
      region[std::size_t(y + y0) * w + (x + x0)] = in ? kArea : kOutside;
      if (in) area = grown(area, x + x0, y + y0);
    }
  }
}

// The rim: the pixels of `box` that touch the area, painted behind what is there.
void markRim(std::vector<std::uint8_t>& region, int w, int h, const Bounds& box) {
  for (int yy = box.y0; yy <= box.y1; ++yy) {
    for (int xx = box.x0; xx <= box.x1; ++xx) {
      const std::size_t i = std::size_t(yy) * w + xx;
      if (region[i] != kOutside) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int nx = xx + dx, ny = yy + dy;
          near = nx >= 0 && ny >= 0 && nx < w && ny < h && region[std::size_t(ny) * w + nx] == kArea;
        }
      }
      if (near) region[i] = kRim;
    }
  }
}

// What goes on the layer: the colour at its opacity, cut into the screentone.
struct FillPaint {
  Screentone tone;
  std::uint32_t cr, cg, cb;
  float alpha;
};

bool anyInTile(const std::vector<std::uint8_t>& region, int w, int h, int tx, int ty) {
  for (int py = 0; py < kTileSize; ++py) {
    const int yy = ty * kTileSize + py;
    if (yy >= h) break;
    for (int px = 0; px < kTileSize; ++px) {
      const int xx = tx * kTileSize + px;
      if (xx < w && region[std::size_t(yy) * w + xx] != kOutside) return true;
    }
  }
  return false;
}

// Paints the area and the rim of one tile; true when a pixel of the layer changed. The tile is
// taken for writing only at its first changed pixel, so a fill that changes nothing copies nothing.
bool paintTile(PaintSurface& layer, const std::vector<std::uint8_t>& region, int w, int h, int tx, int ty,
               const FillPaint& paint) {
  const bool alphaLocked = layer.alphaLocked();
  const std::uint8_t* sel = layer.selectionTile(tx, ty);
  const std::uint8_t* before = layer.tileForReading(tx, ty);
  const bool opaqueSolid = paint.tone.solid() && !alphaLocked && !sel && paint.alpha >= 1.0f;
  const std::uint32_t cr = paint.cr, cg = paint.cg, cb = paint.cb;
  std::uint8_t* out = nullptr;
  bool changed = false;
  for (int py = 0; py < kTileSize; ++py) {
    const int yy = ty * kTileSize + py;
    if (yy >= h) break;
    for (int px = 0; px < kTileSize; ++px) {
      const int xx = tx * kTileSize + px;
      if (xx >= w) break;
      const std::uint8_t kind = region[std::size_t(yy) * w + xx];
      if (kind == kOutside) continue;
      const int i = (py * kTileSize + px) * 4;
      if (kind == kArea && opaqueSolid) {
        // The usual bucket: solid, opaque, unselected, unlocked; the pixel simply takes the colour.
        const std::uint8_t* now = out ? out + i : (before ? before + i : nullptr);
        if (now && now[0] == cr && now[1] == cg && now[2] == cb && now[3] == 255) continue;
        if (!out) {
          out = layer.tileForWriting(tx, ty);
          if (!out) break;
          before = out;
        }
        out[i] = std::uint8_t(cr);
        out[i + 1] = std::uint8_t(cg);
        out[i + 2] = std::uint8_t(cb);
        out[i + 3] = 255;
        changed = true;
        continue;
      }
      float a = paint.alpha * paint.tone.coverage(xx, yy);
      if (sel) a *= sel[i / 4] / 255.0f;
      if (a <= 0.0f) continue;
      const std::uint32_t d[4] = {before ? before[i] : 0u, before ? before[i + 1] : 0u, before ? before[i + 2] : 0u,
                                  before ? before[i + 3] : 0u};
      std::uint32_t o[4];
      if (alphaLocked) {
        if (kind == kRim) continue;
        const std::uint32_t c[3] = {(cr * d[3] + 127) / 255, (cg * d[3] + 127) / 255, (cb * d[3] + 127) / 255};
        for (int k = 0; k < 3; ++k) o[k] = std::uint32_t(std::lround(d[k] + (float(c[k]) - float(d[k])) * a));
        o[3] = d[3];
      } else if (kind == kArea) {
        const std::uint32_t c[4] = {cr, cg, cb, 255};
        for (int k = 0; k < 4; ++k) o[k] = std::uint32_t(std::lround(c[k] * a + d[k] * (1 - a)));
      } else {
        const float room = 1.0f - d[3] / 255.0f;
        const std::uint32_t c[4] = {cr, cg, cb, 255};
        for (int k = 0; k < 4; ++k) o[k] = std::min(255u, std::uint32_t(std::lround(d[k] + c[k] * a * room)));
      }
      if (o[0] == d[0] && o[1] == d[1] && o[2] == d[2] && o[3] == d[3]) continue;
      if (!out) {
        out = layer.tileForWriting(tx, ty);
        if (!out) break;
        before = out;  // same pixels from here on; the tile was unchanged until now
      }
      for (int k = 0; k < 4; ++k) out[i + k] = std::uint8_t(o[k]);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

FillResult floodFill(PaintSurface& layer, bool locked, const CompositeSource* sheet, float x, float y,
                     const FillSettings& settings) {
  if (locked) throw MarkError(kLayerLockedPhrase);
  FillResult result;
  const int w = layer.width(), h = layer.height();
  if (!std::isfinite(x) || !std::isfinite(y)) return result;
  const int sx = int(std::floor(x)), sy = int(std::floor(y));
  if (sx < 0 || sy < 0 || sx >= w || sy >= h) return result;
  const auto argb = std::uint32_t(settings.colour);
  const float alpha = std::clamp(std::isfinite(settings.opacity) ? settings.opacity : 1.0f, 0.0f, 1.0f) *
                      float(argb >> 24) / 255.0f;
  if (alpha <= 0.0f) return result;

  const LayerStackComposite layerOnly(layer);
  const CompositeSource& source = (settings.allLayers && sheet) ? *sheet : layerOnly;
  const int tolerance = int(std::clamp(std::isfinite(settings.tolerance) ? settings.tolerance : 0.0f, 0.0f, 255.0f));
  FillScratch& scratch = FillScratch::forSheet(w, h);
  SeedMatch match(layer, source, &source == &layerOnly, sx, sy, tolerance, scratch.match);

  std::vector<std::uint8_t>& region = scratch.region;  // all kOutside on entry
  struct Forget {
    FillScratch& scratch;
    Bounds* area;
    ~Forget() { scratch.forget(*area); }
  };
  Bounds area = scanlineFill([&](int x, int y) { return match.at(x, y); }, region, w, h, sx, sy);
  Bounds touched = area;  // what the region map holds on the way out, to be cleared again
  const Forget forget{scratch, &touched};

  const int reach = (std::clamp(int(settings.gap), 0, 24) + 1) / 2;
  if (reach > 0) closeGaps(match, region, w, h, sx, sy, reach, area, touched);
  if (area.x1 < 0) return result;
  const Bounds box{std::max(0, area.x0 - 1), std::max(0, area.y0 - 1), std::min(w - 1, area.x1 + 1),
                   std::min(h - 1, area.y1 + 1)};
  touched = {std::min(touched.x0, box.x0), std::min(touched.y0, box.y0), std::max(touched.x1, box.x1),
             std::max(touched.y1, box.y1)};
  markRim(region, w, h, box);

  const FillPaint paint{Screentone(settings.tone, settings.toneScale, settings.toneWeight, settings.toneAngle),
                        (argb >> 16) & 255, (argb >> 8) & 255, argb & 255, alpha};
  for (int ty = box.y0 / kTileSize; ty <= box.y1 / kTileSize; ++ty) {
    for (int tx = box.x0 / kTileSize; tx <= box.x1 / kTileSize; ++tx) {
      if (!anyInTile(region, w, h, tx, ty) || !paintTile(layer, region, w, h, tx, ty, paint)) continue;
      layer.markDirty(tx, ty);
      result.dirty.push_back({tx, ty});
      result.filled = true;
    }
  }
  return result;
}

}  // namespace quvrel::engine
