/*
 * Paints a linear or circular colour ramp over a layer while the user drags, working each time
 * from the pixels kept at the start of the gesture, so drags replace one another instead of piling
 * up. A gesture runs begin, any number of drags, then commit or stop; buffer_ carries the layer
 * and its earlier pixels between them, and drawn_ records whether the last drag left a gradient. A
 * drag builds the ramp once, picks the tiles to paint on the calling thread, then composites them,
 * on several threads when there are enough tiles.
 */
#include "marks/gradient_tool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "marks/mark_error.h"

namespace quvrel::engine {
namespace {

// A 4×4 ordered dither spreads the gradient's steps so long ramps show no bands.
constexpr float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

struct Premultiplied {
  float r, g, b, a;
};

// Gives channels from 0 to 255 already scaled by alpha and opacity: 0x80FF0000 at opacity 1 has a
// = 128 / 255, so r and a come out as 128 and g and b as 0.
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

namespace {

// Rounded division by 255 without a divide, for the product of two bytes: 255 * 255 = 65025 gives
// (65153 + 254) >> 8 = 255.
inline std::uint32_t div255(std::uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// One tile of the gradient: `t` of a pixel centre picks a colour from the ramp.
struct GradientJob {
  int tx, ty;
  std::uint8_t* out;
  const std::uint8_t* before;
  const std::uint8_t* selection;
};

}  // namespace

std::vector<TileIndex> GradientTool::drag(float x0, float y0, float x1, float y1, const GradientSettings& s) {
  // One test covers four coordinates, since a NaN or an infinity in any of them makes the sum
  // non-finite.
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
  // Fading to premultiplied zero shrinks colour and alpha together, so the start colour keeps its
  // hue down to nothing.
  const Premultiplied to =
      s.flag2 ? Premultiplied{0, 0, 0, 0} : premultiplied(std::uint32_t(s.endColour), opacity);
  // The ramp, premultiplied, in steps fine enough that the dither hides them.
  constexpr int kSteps = 1024;
  std::vector<std::array<std::uint8_t, 4>> ramp(kSteps + 1);
  for (int i = 0; i <= kSteps; ++i) {
    const float t = float(i) / kSteps;
    ramp[std::size_t(i)] = {std::uint8_t(std::lround(from.r + (to.r - from.r) * t)),
                            std::uint8_t(std::lround(from.g + (to.g - from.g) * t)),
                            std::uint8_t(std::lround(from.b + (to.b - from.b) * t)),
                            std::uint8_t(std::lround(from.a + (to.a - from.a) * t))};
  }
  const float invLen = 1.0f / std::sqrt(len2);
  const bool alphaLocked = layer.alphaLocked();
  const int w = layer.width(), h = layer.height();

  // Tiles are fetched here, on the calling thread; their pixels are then computed in parallel.
  std::vector<GradientJob> jobs;
  for (int ty = 0; ty < buffer_.tilesDown(); ++ty) {
    for (int tx = 0; tx < buffer_.tilesAcross(); ++tx) {
      const std::uint8_t* sel = layer.selectionTile(tx, ty);
      if (sel && std::all_of(sel, sel + kTileSize * kTileSize, [](std::uint8_t v) { return v == 0; })) continue;
      if (alphaLocked && !layer.tileForReading(tx, ty)) continue;  // nothing drawn here to colour
      std::uint8_t* out = buffer_.directPixels(tx, ty);
      if (!out) continue;
      jobs.push_back({tx, ty, out, buffer_.before(tx, ty), sel});
      buffer_.touch(tx, ty, 0, 0, kTileSize, kTileSize);
    }
  }
  auto paint = [&](const GradientJob& job) {
    for (int py = 0; py < kTileSize; ++py) {
      const int yy = job.ty * kTileSize + py;
      if (yy >= h) break;
      for (int px = 0; px < kTileSize; ++px) {
        const int xx = job.tx * kTileSize + px;
        if (xx >= w) break;
        const int i = (py * kTileSize + px) * 4;
        const float qx = xx + 0.5f - x0, qy = yy + 0.5f - y0;
        // Distance from the start over the drag's length, or the projection on the drag line. For
        // a drag from (0, 0) to (100, 0), pixel (30, 40) has its centre at (30.5, 40.5) and gets
        // about 0.507 in circles and 0.305 along the line.
        const float t = s.flag1 ? std::sqrt(qx * qx + qy * qy) * invLen : (qx * dx + qy * dy) / len2;
        // The offset runs from -0.47 to 0.4675 of a step. With the rounding 0.5 below, an exact
        // step stays itself, while 10.5 lands on 10 or 11 by the pixel's place in the pattern.
        const float dither = kBayer[(py & 3) * 4 + (px & 3)] / 16.0f - 0.47f;
        const int step = std::clamp(int(t * kSteps + dither + 0.5f), 0, kSteps);
        std::array<std::uint32_t, 4> c = {ramp[std::size_t(step)][0], ramp[std::size_t(step)][1],
                                          ramp[std::size_t(step)][2], ramp[std::size_t(step)][3]};
        const std::uint32_t k = job.selection ? job.selection[i / 4] : 255u;
        if (k != 255u) {
          for (std::uint32_t& v : c) v = div255(v * k);
        }
        const std::uint8_t* d = job.before ? job.before + i : nullptr;
        std::uint8_t* o = job.out + i;
        if (alphaLocked) {
          // Colour only where there is drawing, its coverage kept.
          const std::uint32_t da = d ? d[3] : 0;
          for (int j = 0; j < 3; ++j) {
            // The ramp colour is divided by its own alpha, then scaled to the pixel's coverage.
            // With c = 128 of alpha 128, da = 100 and dj = 0, straight is 255, target 100 and the
            // result 50.
            const std::uint32_t straight = c[3] ? std::min(255u, c[std::size_t(j)] * 255u / c[3]) : 0u;
            const std::uint32_t target = div255(straight * da);
            const std::uint32_t dj = d ? d[j] : 0;
            o[j] = std::uint8_t(div255(target * c[3] + dj * (255u - c[3])));
          }
          o[3] = std::uint8_t(da);
        } else if (!d) {
          for (int j = 0; j < 4; ++j) o[j] = std::uint8_t(c[std::size_t(j)]);
        } else {
          const std::uint32_t keep = 255u - c[3];
          for (int j = 0; j < 4; ++j) o[j] = std::uint8_t(std::min(255u, c[std::size_t(j)] + div255(d[j] * keep)));
        }
      }
    }
  };
  // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into one
  // worker.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  if (workers == 1 || jobs.size() < 16) {
    for (const GradientJob& job : jobs) paint(job);
  } else {
    std::vector<std::thread> threads;
    std::atomic<std::size_t> next{0};
    for (unsigned n = 0; n < workers; ++n) {
      threads.emplace_back([&] {
        for (std::size_t j = next++; j < jobs.size(); j = next++) paint(jobs[j]);
      });
    }
    // The threads use locals of this call by reference, and their tiles must be complete before
    // flushDirect().
    for (std::thread& t : threads) t.join();
  }
  drawn_ = true;
  return buffer_.flushDirect();
}

bool GradientTool::commit() {
  // False after a begin with no drag, or when the last drag was under one pixel long.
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
