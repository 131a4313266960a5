#include "brush/dab_renderer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <array>
#include <memory>
#include <vector>

#include "brush/paper_grain.h"
#include "brush/row_kernels.h"

namespace quvrel::engine {
namespace {

// The shape of one dab, ready to be evaluated per pixel.
class DabCoverage {
 public:
  DabCoverage(const DabShape& shape, const Dab& dab) : shape_(shape), dab_(dab) {
    r_ = dab.radius;
    alpha_ = std::clamp(dab.alpha, 0.0f, 1.0f);
    if (r_ < 0.75f) {
      // Below a pixel and a half the dab keeps its ink by area instead of shrinking away.
      alpha_ *= (r_ * r_) / (0.75f * 0.75f);
      r_ = 0.75f;
    }
    roundness_ = std::clamp(dab.roundness, 0.05f, 1.0f);
    c_ = std::cos(dab.angle);
    s_ = std::sin(dab.angle);
    outer_ = r_ + 0.5f;
    // The soft profile fades to nothing at the outer edge of the antialiasing, not inside it, so
    // a firm dab keeps its full width.
    hr_ = outer_ * std::clamp(shape.hardness, 0.0f, 1.0f);
    depth_ = shape.grainFill * (0.35f + 0.65f * std::clamp(dab.pressure, 0.0f, 1.0f));
    rotated_ = roundness_ < 0.999f || (shape.tip && dab.angle != 0.0f);
  }

  float alpha() const { return alpha_; }
  float reach() const { return outer_ + 1.0f; }

  // Coverage 0–1 at the centre of sheet pixel (sx, sy).
  float at(int sx, int sy) const {
    const float dx = sx + 0.5f - dab_.x, dy = sy + 0.5f - dab_.y;
    float u = dx, v = dy;
    if (rotated_) {
      u = dx * c_ + dy * s_;
      v = (-dx * s_ + dy * c_) / roundness_;
    }
    float cov;
    const float d2 = u * u + v * v;
    if (shape_.tip) {
      // A tip picture fills its whole square, corners included.
      cov = sampleTip(u / r_, v / r_);
    } else {
      if (d2 >= outer_ * outer_) return 0.0f;
      const float d = std::sqrt(d2);
      cov = std::min(1.0f, outer_ - d);
      if (d > hr_) {
        const float t = std::min(1.0f, (d - hr_) / std::max(1e-3f, outer_ - hr_));
        const float k = 1.0f - t * t;
        cov *= k * k;
      }
    }
    if (shape_.grain > 0.0f && cov > 0.0f) {
      // Light pressure reaches only the peaks of the paper's tooth; more pressure fills it.
      const float g = PaperGrain::instance().at(sx, sy, shape_.grainScale) * (1.0f / 255.0f);
      const float tooth = std::clamp((g - 1.0f + depth_) * 5.0f + 0.5f, 0.0f, 1.0f);
      cov *= 1.0f - shape_.grain * (1.0f - tooth);
    }
    return cov;
  }

 private:
  float sampleTip(float nu, float nv) const {
    const TipImage& t = *shape_.tip;
    if (nu <= -1.0f || nu >= 1.0f || nv <= -1.0f || nv >= 1.0f) return 0.0f;
    const float fx = (nu + 1.0f) * 0.5f * t.width - 0.5f, fy = (nv + 1.0f) * 0.5f * t.height - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float ax = fx - x0, ay = fy - y0;
    auto px = [&](int x, int y) -> float {
      // The picture ends at its outer pixel edges; between the outer centres and the edge it holds.
      x = std::clamp(x, 0, t.width - 1);
      y = std::clamp(y, 0, t.height - 1);
      return t.coverage[std::size_t(y) * t.width + x];
    };
    const float top = px(x0, y0) * (1 - ax) + px(x0 + 1, y0) * ax;
    const float bottom = px(x0, y0 + 1) * (1 - ax) + px(x0 + 1, y0 + 1) * ax;
    return (top * (1 - ay) + bottom * ay) * (1.0f / 255.0f);
  }

  const DabShape& shape_;
  const Dab& dab_;
  float r_, alpha_, roundness_, c_, s_, hr_, outer_, depth_;
  bool rotated_;
};

// Calls f(tile x, tile y, x0, y0, x1, y1) for each tile part the box [bx0, bx1) × [by0, by1) covers.
template <typename F>
void forEachTilePart(const StrokeBuffer& buffer, int bx0, int by0, int bx1, int by1, F f) {
  const PaintSurface& s = *buffer.surface();
  bx0 = std::max(bx0, 0);
  by0 = std::max(by0, 0);
  bx1 = std::min(bx1, s.width());
  by1 = std::min(by1, s.height());
  if (bx0 >= bx1 || by0 >= by1) return;
  for (int ty = by0 / kTileSize; ty <= (by1 - 1) / kTileSize; ++ty) {
    for (int tx = bx0 / kTileSize; tx <= (bx1 - 1) / kTileSize; ++tx) {
      const int ox = tx * kTileSize, oy = ty * kTileSize;
      f(tx, ty, std::max(bx0, ox) - ox, std::max(by0, oy) - oy, std::min(bx1, ox + kTileSize) - ox,
        std::min(by1, oy + kTileSize) - oy);
    }
  }
}

Box dabBox(const Dab& dab, float reach) {
  return {int(std::floor(dab.x - reach)), int(std::floor(dab.y - reach)), int(std::ceil(dab.x + reach)) + 1,
          int(std::ceil(dab.y + reach)) + 1};
}

// Reads premultiplied pixels of the box from the layer into a packed buffer (transparent outside).
std::vector<std::uint8_t> readBox(const PaintSurface& s, const Box& b) {
  const int w = b.x1 - b.x0, h = b.y1 - b.y0;
  std::vector<std::uint8_t> out(std::size_t(w) * h * 4, 0);
  for (int y = std::max(0, b.y0); y < std::min(b.y1, s.height()); ++y) {
    for (int x = std::max(0, b.x0); x < std::min(b.x1, s.width()); ++x) {
      if (const std::uint8_t* t = s.tileForReading(x / kTileSize, y / kTileSize)) {
        const std::uint8_t* p = t + ((y % kTileSize) * kTileSize + x % kTileSize) * 4;
        std::copy(p, p + 4, &out[(std::size_t(y - b.y0) * w + (x - b.x0)) * 4]);
      }
    }
  }
  return out;
}

}  // namespace

namespace {

inline std::uint16_t gather(std::uint32_t old, std::uint32_t a, bool wash) {
  if (wash) return std::uint16_t(std::max(old, a));
  return std::uint16_t(old + ((a * (65535u - old)) >> 16));
}

// Calls f(pixel, strength there, sheet x, sheet y) for every layer pixel the dab reaches, saving the
// layer's pixels from before the mark first: the painting of blenders, which move paint in place.
template <typename F>
void forEachDirectPixel(StrokeBuffer& buffer, const DabCoverage& cov, const Box& b, float strength, F f) {
  forEachTilePart(buffer, b.x0, b.y0, b.x1, b.y1, [&](int tx, int ty, int x0, int y0, int x1, int y1) {
    std::uint8_t* px = buffer.directPixels(tx, ty);
    if (!px) return;
    const std::uint8_t* sel = buffer.surface()->selectionTile(tx, ty);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const int sx = tx * kTileSize + x, sy = ty * kTileSize + y;
        float c = cov.at(sx, sy) * strength;
        if (sel) c *= sel[y * kTileSize + x] * (1.0f / 255.0f);
        if (c > 0) f(px + (y * kTileSize + x) * 4, c, sx, sy);
      }
    }
    buffer.touch(tx, ty, x0, y0, x1, y1);
  });
}

}  // namespace

void DabRenderer::render(StrokeBuffer& buffer, const DabShape& shape, const Dab& dab) const {
  if (!shape.tip) {
    renderAnalytic(buffer, shape, dab);
    return;
  }
  renderTip(buffer, shape, dab);
}

// A tip picture, stretched over the dab's square and turned with it: along a row the picture's
// coordinates move by a constant step, so each row is the span where they fall inside it.
void DabRenderer::renderTip(StrokeBuffer& buffer, const DabShape& shape, const Dab& dab) const {
  const TipImage& tip = *shape.tip;
  float r = dab.radius, alpha = std::clamp(dab.alpha, 0.0f, 1.0f);
  if (r < 0.75f) {
    alpha *= (r * r) / (0.75f * 0.75f);
    r = 0.75f;
  }
  if (!(alpha > 0.0f) || !tip.valid()) return;
  const float scale = alpha * 65535.0f;
  const float roundness = std::clamp(dab.roundness, 0.05f, 1.0f);
  const float c = std::cos(dab.angle), s = std::sin(dab.angle);
  const float w = float(tip.width), h = float(tip.height);
  // Picture coordinates (fx, fy) of a pixel at offset (dx, dy): fx = ax·dx + cx, fy = ay·dx + cy.
  const float kx = 0.5f * w / r, ky = 0.5f * h / (r * roundness);
  const float ax = c * kx, ay = -s * ky;
  const bool grainy = shape.grain > 0.0f;
  const PaperGrain& grain = PaperGrain::instance();
  const float depth = shape.grainFill * (0.35f + 0.65f * std::clamp(dab.pressure, 0.0f, 1.0f));
  const Box b = dabBox(dab, r + 1.5f);
  forEachTilePart(buffer, b.x0, b.y0, b.x1, b.y1, [&](int tx, int ty, int x0, int y0, int x1, int y1) {
    std::uint16_t* m = buffer.coverage(tx, ty);
    if (!m) return;
    const int ox = tx * kTileSize, oy = ty * kTileSize;
    int ux0 = x1, uy0 = y1, ux1 = x0, uy1 = y0;
    for (int y = y0; y < y1; ++y) {
      const float dy = oy + y + 0.5f - dab.y;
      const float cx = dy * s * kx + 0.5f * w - 0.5f, cy = dy * c * ky + 0.5f * h - 0.5f;
      // The offsets where both coordinates lie inside the picture, widened by a pixel: each pixel
      // is still tested on its own.
      float lo = -1e30f, hi = 1e30f;
      auto within = [&](float a, float c0, float limit) {
        if (std::abs(a) < 1e-9f) return c0 > -0.5f && c0 < limit - 0.5f;
        const float e0 = (-0.5f - c0) / a, e1 = (limit - 0.5f - c0) / a;
        lo = std::max(lo, std::min(e0, e1));
        hi = std::min(hi, std::max(e0, e1));
        return true;
      };
      if (!within(ax, cx, w) || !within(ay, cy, h) || lo >= hi) continue;
      const float base = ox + 0.5f - dab.x;  // offset of the tile's pixel 0
      const int sx0 = int(std::clamp(std::floor(lo - base), float(x0), float(x1)));
      const int sx1 = int(std::clamp(std::ceil(hi - base) + 1.0f, float(x0), float(x1)));
      std::uint16_t* line = m + y * kTileSize;
      int first = x1, last = x0;
      for (int x = sx0; x < sx1; ++x) {
        const float dx = base + float(x);
        const float fx = ax * dx + cx, fy = ay * dx + cy;
        if (!(fx > -0.5f && fx < w - 0.5f && fy > -0.5f && fy < h - 0.5f)) continue;
        // Between the outer pixel centres and the picture's edge the outer pixels hold.
        const int px = int(fx + 1.0f) - 1, py = int(fy + 1.0f) - 1;
        const float wx = fx - float(px), wy = fy - float(py);
        const int px0 = std::max(px, 0), px1 = std::min(px + 1, tip.width - 1);
        const std::uint8_t* r0 = &tip.coverage[std::size_t(std::max(py, 0)) * tip.width];
        const std::uint8_t* r1 = &tip.coverage[std::size_t(std::min(py + 1, tip.height - 1)) * tip.width];
        const float top = r0[px0] + (float(r0[px1]) - r0[px0]) * wx;
        const float bottom = r1[px0] + (float(r1[px1]) - r1[px0]) * wx;
        float cov = (top + (bottom - top) * wy) * (1.0f / 255.0f);
        if (cov <= 0.0f) continue;
        if (grainy) {
          const float g = grain.at(ox + x, oy + y, shape.grainScale) * (1.0f / 255.0f);
          const float tooth = std::clamp((g - 1.0f + depth) * 5.0f + 0.5f, 0.0f, 1.0f);
          cov *= 1.0f - shape.grain * (1.0f - tooth);
        }
        line[x] = gather(line[x], std::uint32_t(cov * scale + 0.5f), shape.wash);
        first = std::min(first, x);
        last = x + 1;
      }
      if (first >= last) continue;
      ux0 = std::min(ux0, first);
      ux1 = std::max(ux1, last);
      uy0 = std::min(uy0, y);
      uy1 = std::max(uy1, y + 1);
    }
    buffer.touch(tx, ty, ux0, uy0, ux1, uy1);
  });
}

// Round and elliptic dabs, row by row over the span the shape covers, through the row kernels;
// paper grain takes the plain per-pixel road.
void DabRenderer::renderAnalytic(StrokeBuffer& buffer, const DabShape& shape, const Dab& dab) const {
  float r = dab.radius, alpha = std::clamp(dab.alpha, 0.0f, 1.0f);
  if (r < 0.75f) {
    // Below a pixel and a half the dab keeps its ink by area instead of shrinking away.
    alpha *= (r * r) / (0.75f * 0.75f);
    r = 0.75f;
  }
  if (!(alpha > 0.0f)) return;
  DabRow row;
  row.outer = r + 0.5f;
  // The soft profile fades to nothing at the outer edge of the antialiasing, not inside it, so a
  // firm dab keeps its full width.
  row.hard = row.outer * std::clamp(shape.hardness, 0.0f, 1.0f);
  row.fade = 1.0f / std::max(1e-3f, row.outer - row.hard);
  row.scale = alpha * 65535.0f;
  // Inside this radius (a hair within the rim and the falloff) every pixel is at full strength.
  const float inner = std::min(row.hard, row.outer - 1.0f) * 0.999f;
  row.inner2 = inner > 0.0f ? inner * inner : -1.0f;
  const float outer2 = row.outer * row.outer;
  // The squared distance in the dab's frame (u along the major axis, v across it, stretched by
  // 1 / roundness), for a pixel at offset (dx, dy): ka·dx² + kb·dx·dy + kc·dy².
  float ka = 1, kb = 0, kc = 1;
  const float roundness = std::clamp(dab.roundness, 0.05f, 1.0f);
  if (roundness < 0.999f) {
    const float c = std::cos(dab.angle), s = std::sin(dab.angle), k = 1.0f / (roundness * roundness);
    ka = c * c + s * s * k;
    kb = 2 * c * s * (1 - k);
    kc = s * s + c * c * k;
  }
  row.a = ka;
  const RowKernels& kernels = rowKernels();
  const bool grainy = shape.grain > 0.0f;
  const PaperGrain& grain = PaperGrain::instance();  // made with the first brush engine
  const float depth = shape.grainFill * (0.35f + 0.65f * std::clamp(dab.pressure, 0.0f, 1.0f));
  const Box b = dabBox(dab, row.outer + 1.0f);
  forEachTilePart(buffer, b.x0, b.y0, b.x1, b.y1, [&](int tx, int ty, int x0, int y0, int x1, int y1) {
    std::uint16_t* m = buffer.coverage(tx, ty);
    if (!m) return;
    const int ox = tx * kTileSize, oy = ty * kTileSize;
    int ux0 = x1, uy0 = y1, ux1 = x0, uy1 = y0;
    for (int y = y0; y < y1; ++y) {
      const float dy = oy + y + 0.5f - dab.y;
      row.b = kb * dy;
      row.c = kc * (dy * dy);
      // The row's span: where a·dx² + b·dx + c < outer².
      const float disc = row.b * row.b - 4 * ka * (row.c - outer2);
      if (disc <= 0.0f) continue;
      const float root = std::sqrt(disc);
      const int sx0 = std::max(x0, int(std::ceil(dab.x + (-row.b - root) / (2 * ka) - 0.5f)) - ox);
      const int sx1 = std::min(x1, int(std::floor(dab.x + (-row.b + root) / (2 * ka) - 0.5f)) + 1 - ox);
      if (sx0 >= sx1) continue;
      std::uint16_t* line = m + y * kTileSize;
      row.dx0 = ox + sx0 + 0.5f - dab.x;
      if (grainy) {
        for (int x = sx0; x < sx1; ++x) {
          // Light pressure reaches only the peaks of the paper's tooth; more pressure fills it.
          const float g = grain.at(ox + x, oy + y, shape.grainScale) * (1.0f / 255.0f);
          const float tooth = std::clamp((g - 1.0f + depth) * 5.0f + 0.5f, 0.0f, 1.0f);
          const auto a = std::uint32_t(float(dabCoverageAt(row.dx0 + float(x - sx0), row)) *
                                       (1.0f - shape.grain * (1.0f - tooth)));
          line[x] = gather(line[x], a, shape.wash);
        }
      } else {
        kernels.dabRow(line, sx0, sx1, row, shape.wash);
      }
      ux0 = std::min(ux0, sx0);
      ux1 = std::max(ux1, sx1);
      uy0 = std::min(uy0, y);
      uy1 = std::max(uy1, y + 1);
    }
    buffer.touch(tx, ty, ux0, uy0, ux1, uy1);
  });
}

void DabRenderer::smudge(StrokeBuffer& buffer, const DabShape& shape, const Dab& dab, float strength,
                         float carried[4]) const {
  const DabCoverage cov(shape, dab);
  const Box b = dabBox(dab, cov.reach());
  const std::vector<std::uint8_t> under = readBox(*buffer.surface(), b);
  const int w = b.x1 - b.x0;
  // What the tip picks up here: the coverage-weighted average under it.
  float sum[4] = {0, 0, 0, 0}, weight = 0;
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const float c = cov.at(x, y);
      if (c <= 0) continue;
      const std::uint8_t* p = &under[(std::size_t(y - b.y0) * w + (x - b.x0)) * 4];
      for (int k = 0; k < 4; ++k) sum[k] += c * p[k] * (1.0f / 255.0f);
      weight += c;
    }
  }
  if (weight <= 0) return;
  if (carried[3] < 0) {
    for (int k = 0; k < 4; ++k) carried[k] = sum[k] / weight;  // first dab: the tip is loaded here
    return;
  }
  const float a = std::clamp(strength, 0.0f, 1.0f) * cov.alpha();
  const bool alphaLocked = buffer.surface()->alphaLocked();
  forEachDirectPixel(buffer, cov, b, a, [&](std::uint8_t* p, float c, int, int) {
    const float keepAlpha = p[3];
    for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(std::lround(p[k] * (1 - c) + carried[k] * 255.0f * c));
    if (alphaLocked && keepAlpha > 0) {
      const float f = keepAlpha / std::max(1.0f, float(p[3]));
      for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(std::min(keepAlpha, p[k] * f));
      p[3] = std::uint8_t(keepAlpha);
    } else if (alphaLocked) {
      p[0] = p[1] = p[2] = p[3] = 0;
    }
  });
  // The tip gives up some of its paint and takes up some of what lies here.
  for (int k = 0; k < 4; ++k) carried[k] = carried[k] * (1 - 0.35f) + sum[k] / weight * 0.35f;
}

void DabRenderer::blur(StrokeBuffer& buffer, const DabShape& shape, const Dab& dab, float strength) const {
  const DabCoverage cov(shape, dab);
  const int radius = std::clamp(int(dab.radius * 0.12f), 1, 6);
  Box b = dabBox(dab, cov.reach());
  const Box read{b.x0 - radius, b.y0 - radius, b.x1 + radius, b.y1 + radius};
  const std::vector<std::uint8_t> under = readBox(*buffer.surface(), read);
  const int w = read.x1 - read.x0;
  const float a = std::clamp(strength, 0.0f, 1.0f) * cov.alpha();
  const float norm = 1.0f / float((2 * radius + 1) * (2 * radius + 1));
  const bool alphaLocked = buffer.surface()->alphaLocked();
  forEachDirectPixel(buffer, cov, b, a, [&](std::uint8_t* p, float c, int sx, int sy) {
    float avg[4] = {0, 0, 0, 0};
    for (int j = -radius; j <= radius; ++j) {
      const std::uint8_t* row = &under[(std::size_t(sy + j - read.y0) * w + (sx - radius - read.x0)) * 4];
      for (int i = 0; i <= 2 * radius; ++i) {
        for (int k = 0; k < 4; ++k) avg[k] += row[i * 4 + k];
      }
    }
    const int channels = alphaLocked ? 3 : 4;
    for (int k = 0; k < channels; ++k) p[k] = std::uint8_t(std::lround(p[k] * (1 - c) + avg[k] * norm * c));
    if (alphaLocked) {
      for (int k = 0; k < 3; ++k) p[k] = std::min(p[k], p[3]);
    }
  });
}

}  // namespace quvrel::engine
