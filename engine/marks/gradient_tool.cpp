#include "marks/gradient_tool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "marks/mark_error.h"

namespace quvrel::engine {
namespace {

// A 4×4 ordered dither spreads the gradient's steps so long ramps show no bands.
constexpr float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

struct Premultiplied {
  float r, g, b, a;
};

Premultiplied premultiplied(std::uint32_t argb, float opacity) {
  const float a = float(argb >> 24) / 255.0f * opacity;
  return {float((argb >> 16) & 255) * a, float((argb >> 8) & 255) * a, float(argb & 255) * a, 255.0f * a};
}

}  // namespace

void GradientTool::begin(PaintSurface& layer, bool locked) {
  if (locked) throw MarkError(kLayerLockedPhrase);
  buffer_.begin(layer);
  drawn_ = false;
}

std::vector<TileIndex> GradientTool::drag(float x0, float y0, float x1, float y1, const GradientSettings& s) {
  if (!buffer_.active() || !std::isfinite(x0 + y0 + x1 + y1)) return {};
  PaintSurface& layer = *buffer_.surface();
  const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  if (len2 < 1.0f) {
    // No direction yet: show the layer as it was.
    drawn_ = false;
    return buffer_.restore();
  }
  const float opacity = std::clamp(std::isfinite(s.opacity) ? s.opacity : 1.0f, 0.0f, 1.0f);
  const Premultiplied from = premultiplied(std::uint32_t(s.startColour), opacity);
  const Premultiplied to =
      s.toTransparent ? Premultiplied{0, 0, 0, 0} : premultiplied(std::uint32_t(s.endColour), opacity);
  const float invLen = 1.0f / std::sqrt(len2);
  const bool alphaLocked = layer.alphaLocked();
  const int w = layer.width(), h = layer.height();
  for (int ty = 0; ty < buffer_.tilesDown(); ++ty) {
    for (int tx = 0; tx < buffer_.tilesAcross(); ++tx) {
      const std::uint8_t* sel = layer.selectionTile(tx, ty);
      if (sel && std::all_of(sel, sel + kTileSize * kTileSize, [](std::uint8_t v) { return v == 0; })) continue;
      if (alphaLocked && !layer.tileForReading(tx, ty)) continue;  // nothing drawn here to colour
      std::uint8_t* out = buffer_.directPixels(tx, ty);
      if (!out) continue;
      const std::uint8_t* before = buffer_.before(tx, ty);
      for (int py = 0; py < kTileSize; ++py) {
        const int yy = ty * kTileSize + py;
        for (int px = 0; px < kTileSize; ++px) {
          const int xx = tx * kTileSize + px;
          const int i = (py * kTileSize + px) * 4;
          const float d[4] = {before ? float(before[i]) : 0.f, before ? float(before[i + 1]) : 0.f,
                              before ? float(before[i + 2]) : 0.f, before ? float(before[i + 3]) : 0.f};
          if (xx >= w || yy >= h) continue;
          const float qx = xx + 0.5f - x0, qy = yy + 0.5f - y0;
          float t = s.radial ? std::sqrt(qx * qx + qy * qy) * invLen : (qx * dx + qy * dy) / len2;
          t = std::clamp(t, 0.0f, 1.0f);
          const float dither = (kBayer[(py & 3) * 4 + (px & 3)] / 16.0f - 0.47f) / 255.0f;
          const float ct = std::clamp(t + dither, 0.0f, 1.0f);
          float c[4] = {from.r + (to.r - from.r) * ct, from.g + (to.g - from.g) * ct, from.b + (to.b - from.b) * ct,
                        from.a + (to.a - from.a) * ct};
          float k = sel ? sel[i / 4] / 255.0f : 1.0f;
          float o[4];
          if (alphaLocked) {
            // Colour only where there is drawing, its coverage kept.
            const float ca = c[3] / 255.0f * k;
            const float cov = d[3] / 255.0f;
            const float straight[3] = {c[3] > 0 ? c[0] / (c[3] / 255.0f) : 0, c[3] > 0 ? c[1] / (c[3] / 255.0f) : 0,
                                       c[3] > 0 ? c[2] / (c[3] / 255.0f) : 0};
            for (int j = 0; j < 3; ++j) o[j] = d[j] + (straight[j] * cov - d[j]) * ca;
            o[3] = d[3];
          } else {
            for (float& v : c) v *= k;
            const float keep = 1.0f - c[3] / 255.0f;
            for (int j = 0; j < 4; ++j) o[j] = c[j] + d[j] * keep;
          }
          for (int j = 0; j < 4; ++j) out[i + j] = std::uint8_t(std::clamp(std::lround(o[j]), 0l, 255l));
        }
      }
      buffer_.touch(tx, ty, 0, 0, kTileSize, kTileSize);
    }
  }
  drawn_ = true;
  return buffer_.flushDirect();
}

bool GradientTool::commit() {
  const bool kept = buffer_.active() && drawn_;
  buffer_.end();
  drawn_ = false;
  return kept;
}

std::vector<TileIndex> GradientTool::stop() {
  std::vector<TileIndex> dirty = buffer_.restore();
  buffer_.end();
  drawn_ = false;
  return dirty;
}

}  // namespace quvrel::engine
