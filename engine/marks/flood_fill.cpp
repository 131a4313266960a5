#include "marks/flood_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "brush/screentone.h"
#include "marks/mark_error.h"

namespace quvrel::engine {
namespace {

enum : std::uint8_t { kOutside = 0, kArea = 1, kRim = 2 };

// Squared Euclidean distance of every pixel to the nearest pixel where `feature` is set, capped
// at `cap` (exact below it): two passes of the lower envelope of parabolas.
std::vector<float> squaredDistance(const std::vector<std::uint8_t>& feature, int w, int h, float cap) {
  std::vector<float> d(feature.size());
  for (std::size_t i = 0; i < feature.size(); ++i) d[i] = feature[i] ? 0.0f : cap;
  const int n = std::max(w, h);
  std::vector<float> f(n), z(n + 1), out(n);
  std::vector<int> v(n);
  auto pass = [&](int len) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    int k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    for (int q = 1; q < len; ++q) {
      auto meet = [&](int p) { return ((f[q] + float(q) * q) - (f[p] + float(p) * p)) / (2.0f * float(q - p)); };
      float s = meet(v[k]);
      while (s <= z[k]) s = meet(v[--k]);
      ++k;
      v[k] = q;
      z[k] = s;
      z[k + 1] = inf;
    }
    k = 0;
    for (int q = 0; q < len; ++q) {
      while (z[k + 1] < float(q)) ++k;
      out[q] = std::min(cap, float(q - v[k]) * float(q - v[k]) + f[v[k]]);
    }
  };
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = d[std::size_t(y) * w + x];
    pass(h);
    for (int y = 0; y < h; ++y) d[std::size_t(y) * w + x] = out[y];
  }
  for (int y = 0; y < h; ++y) {
    std::copy_n(&d[std::size_t(y) * w], w, f.begin());
    pass(w);
    std::copy_n(out.begin(), w, &d[std::size_t(y) * w]);
  }
  return d;
}

// Marks with kArea the 4-connected pixels of `allowed` reachable from (sx, sy).
void scanlineFill(const std::vector<std::uint8_t>& allowed, std::vector<std::uint8_t>& region, int w, int h, int sx,
                  int sy) {
  std::vector<std::pair<int, int>> stack{{sx, sy}};
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    const std::size_t row = std::size_t(y) * w;
    if (!allowed[row + x] || region[row + x]) continue;
    int l = x, r = x;
    while (l > 0 && allowed[row + l - 1] && !region[row + l - 1]) --l;
    while (r < w - 1 && allowed[row + r + 1] && !region[row + r + 1]) ++r;
    for (int i = l; i <= r; ++i) region[row + i] = kArea;
    for (int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const std::size_t nrow = std::size_t(ny) * w;
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        const bool open = allowed[nrow + i] && !region[nrow + i];
        if (open && !inRun) stack.push_back({i, ny});
        inRun = open;
      }
    }
  }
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

  // Which pixels belong with the seed's colour.
  std::vector<std::uint8_t> match(std::size_t(w) * h);
  const std::array<std::uint8_t, 4> clear{};
  const bool clearMatches = matches(clear.data());
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx) {
      const bool painted = source.compositeTile(tx, ty, tile.data());
      for (int py = 0; py < kTileSize; ++py) {
        const int yy = ty * kTileSize + py;
        if (yy >= h) break;
        for (int px = 0; px < kTileSize; ++px) {
          const int xx = tx * kTileSize + px;
          if (xx >= w) break;
          match[std::size_t(yy) * w + xx] =
              painted ? matches(&tile[std::size_t(py * kTileSize + px) * 4]) : clearMatches;
        }
      }
    }
  }

  // Gap closing: pixels nearer than the reach to the outline count as outline while flooding, so
  // the flood cannot slip through narrow openings; the area then grows back up to the outline.
  const int reach = (std::clamp(int(settings.gap), 0, 24) + 1) / 2;
  std::vector<std::uint8_t> region(match.size(), kOutside);
  bool closed = false;
  if (reach > 0) {
    std::vector<std::uint8_t> outline(match.size());
    for (std::size_t i = 0; i < match.size(); ++i) outline[i] = !match[i];
    const float cap = float((reach + 2) * (reach + 2));
    const std::vector<float> toOutline = squaredDistance(outline, w, h, cap);
    std::vector<std::uint8_t> open(match.size());
    const float r2 = float(reach * reach);
    for (std::size_t i = 0; i < match.size(); ++i) open[i] = match[i] && toOutline[i] > r2;
    if (open[std::size_t(sy) * w + sx]) {
      scanlineFill(open, region, w, h, sx, sy);
      const std::vector<float> toArea = squaredDistance(region, w, h, cap);
      for (std::size_t i = 0; i < match.size(); ++i) {
        if (match[i] && toArea[i] <= r2 + reach) region[i] = kArea;
      }
      closed = true;
    }
  }
  if (!closed) scanlineFill(match, region, w, h, sx, sy);

  // Work only around the area from here on.
  int bx0 = w, by0 = h, bx1 = -1, by1 = -1;
  for (int yy = 0; yy < h; ++yy) {
    const std::uint8_t* row = &region[std::size_t(yy) * w];
    for (int xx = 0; xx < w; ++xx) {
      if (row[xx] != kArea) continue;
      bx0 = std::min(bx0, xx);
      bx1 = std::max(bx1, xx);
      by0 = std::min(by0, yy);
      by1 = std::max(by1, yy);
    }
  }
  if (bx1 < 0) return result;
  bx0 = std::max(0, bx0 - 1);
  by0 = std::max(0, by0 - 1);
  bx1 = std::min(w - 1, bx1 + 1);
  by1 = std::min(h - 1, by1 + 1);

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
          float a = alpha * tone.coverage(xx, yy);
          const int i = (py * kTileSize + px) * 4;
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
        if (out == nullptr && changed) break;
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
