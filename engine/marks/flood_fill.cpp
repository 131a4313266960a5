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
  const int tilesX = (w + kTileSize - 1) / kTileSize, tilesY = (h + kTileSize - 1) / kTileSize;
  std::array<std::uint8_t, kTileBytes> tile{};
  std::array<std::uint8_t, 4> seed{};
  if (source.compositeTile(sx / kTileSize, sy / kTileSize, tile.data())) {
    const std::uint8_t* p = &tile[std::size_t((sy % kTileSize) * kTileSize + sx % kTileSize) * 4];
    seed = {p[0], p[1], p[2], p[3]};
  }
  const int tolerance = int(std::clamp(std::isfinite(settings.tolerance) ? settings.tolerance : 0.0f, 0.0f, 255.0f));
  auto matches = [&](const std::uint8_t* p) {
    for (int k = 0; k < 4; ++k) {
      if (std::abs(int(p[k]) - int(seed[k])) > tolerance) return false;
    }
    return true;
  };

  // Which pixels belong with the seed's colour, worked out a tile at a time as the flood gets there.
  FillScratch& scratch = FillScratch::forSheet(w, h);
  std::vector<std::uint8_t>& match = scratch.match;
  std::vector<std::uint8_t> known(std::size_t(tilesX) * tilesY, 0);
  const std::array<std::uint8_t, 4> clear{};
  const bool clearMatches = matches(clear.data());
  const bool ownLayer = &source == &layerOnly;
  auto learnTile = [&](int tx, int ty) {
    known[std::size_t(ty) * tilesX + tx] = 1;
    // The layer's own pixels are read in place; a composite is made tile by tile.
    const std::uint8_t* px0 = ownLayer ? layer.tileForReading(tx, ty)
                                       : (source.compositeTile(tx, ty, tile.data()) ? tile.data() : nullptr);
    for (int py = 0; py < kTileSize; ++py) {
      const int yy = ty * kTileSize + py;
      if (yy >= h) break;
      std::uint8_t* row = &match[std::size_t(yy) * w];
      const int xEnd = std::min(kTileSize, w - tx * kTileSize);
      if (!px0) {
        std::fill_n(row + tx * kTileSize, xEnd, std::uint8_t(clearMatches));
        continue;
      }
      const std::uint8_t* p = px0 + std::size_t(py) * kTileSize * 4;
      for (int px = 0; px < xEnd; ++px, p += 4) {
        row[tx * kTileSize + px] =
            tolerance == 0 ? (p[0] == seed[0] && p[1] == seed[1] && p[2] == seed[2] && p[3] == seed[3]) : matches(p);
      }
    }
  };
  auto matchAt = [&](int x, int y) -> bool {
    const int tx = x / kTileSize, ty = y / kTileSize;
    if (!known[std::size_t(ty) * tilesX + tx]) learnTile(tx, ty);
    return match[std::size_t(y) * w + x];
  };

  std::vector<std::uint8_t>& region = scratch.region;  // all kOutside on entry
  struct Forget {
    FillScratch& scratch;
    Bounds* area;
    ~Forget() { scratch.forget(*area); }
  };
  Bounds area = scanlineFill(matchAt, region, w, h, sx, sy);
  Bounds touched = area;  // what the region map holds on the way out, to be cleared again
  const Forget forget{scratch, &touched};

  // Gap closing: pixels nearer than the reach to the outline count as outline while flooding, so
  // the flood cannot slip through narrow openings; the area then grows back up to the outline
  // (never across it). The flood that ignores gaps bounds the one that closes them: work in its box.
  const int reach = (std::clamp(int(settings.gap), 0, 24) + 1) / 2;
  if (reach > 0) {
    const int margin = reach + 3;
    const int x0 = std::max(0, area.x0 - margin), y0 = std::max(0, area.y0 - margin);
    const int bw = std::min(w - 1, area.x1 + margin) - x0 + 1, bh = std::min(h - 1, area.y1 + margin) - y0 + 1;
    std::vector<std::uint8_t> outline(std::size_t(bw) * bh), plain(outline.size());
    bool anyOutline = false;
    for (int y = 0; y < bh; ++y) {
      for (int x = 0; x < bw; ++x) {
        const std::size_t i = std::size_t(y + y0) * w + (x + x0), j = std::size_t(y) * bw + x;
        outline[j] = !matchAt(x + x0, y + y0);
        plain[j] = region[i] == kArea;
        anyOutline |= outline[j] != 0;
      }
    }
    const std::size_t seed = std::size_t(sy - y0) * bw + (sx - x0);
    std::vector<std::uint8_t> open = plain;
    if (anyOutline) {
      const std::vector<std::uint8_t> shut = within(outline, bw, bh, reach * reach);
      for (std::size_t j = 0; j < open.size(); ++j) open[j] = open[j] && !shut[j];
    }
    if (anyOutline && open[seed]) {
      std::vector<std::uint8_t> closedArea(plain.size(), kOutside);
      scanlineFill([&](int x, int y) { return open[std::size_t(y) * bw + x] != 0; }, closedArea, bw, bh, sx - x0,
                   sy - y0);
      const std::vector<std::uint8_t> toArea = within(closedArea, bw, bh, reach * reach + reach);
      area = {w, h, -1, -1};
      touched = {x0, y0, x0 + bw - 1, y0 + bh - 1};
      for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
          const std::size_t j = std::size_t(y) * bw + x;
          const bool in = closedArea[j] || (plain[j] && toArea[j]);
          region[std::size_t(y + y0) * w + (x + x0)] = in ? kArea : kOutside;
          if (in) area = {std::min(area.x0, x + x0), std::min(area.y0, y + y0), std::max(area.x1, x + x0),
                          std::max(area.y1, y + y0)};
        }
      }
    }
  }
  if (area.x1 < 0) return result;
  const int bx0 = std::max(0, area.x0 - 1), by0 = std::max(0, area.y0 - 1);
  const int bx1 = std::min(w - 1, area.x1 + 1), by1 = std::min(h - 1, area.y1 + 1);
  touched = {std::min(touched.x0, bx0), std::min(touched.y0, by0), std::max(touched.x1, bx1),
             std::max(touched.y1, by1)};

  // The rim: one pixel around the area, painted behind what is there.
  for (int yy = by0; yy <= by1; ++yy) {
    for (int xx = bx0; xx <= bx1; ++xx) {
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

  const Screentone tone(settings.tone, settings.toneScale, settings.toneWeight, settings.toneAngle);
  const std::uint32_t cr = (argb >> 16) & 255, cg = (argb >> 8) & 255, cb = argb & 255;
  const bool alphaLocked = layer.alphaLocked();
  for (int ty = by0 / kTileSize; ty <= by1 / kTileSize; ++ty) {
    for (int tx = bx0 / kTileSize; tx <= bx1 / kTileSize; ++tx) {
      bool any = false;
      for (int py = 0; py < kTileSize && !any; ++py) {
        const int yy = ty * kTileSize + py;
        if (yy >= h) break;
        for (int px = 0; px < kTileSize && !any; ++px) {
          const int xx = tx * kTileSize + px;
          any = xx < w && region[std::size_t(yy) * w + xx] != kOutside;
        }
      }
      if (!any) continue;
      const std::uint8_t* sel = layer.selectionTile(tx, ty);
      const std::uint8_t* before = layer.tileForReading(tx, ty);
      const bool opaqueSolid = tone.solid() && !alphaLocked && !sel && alpha >= 1.0f;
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
          float a = alpha * tone.coverage(xx, yy);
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
      if (changed) {
        layer.markDirty(tx, ty);
        result.dirty.push_back({tx, ty});
        result.filled = true;
      }
    }
  }
  return result;
}

}  // namespace quvrel::engine
