/*
 * Builds a 256 by 256 height field from seeded noise and samples it between pixels. The
 * constructor fills heights_ once, instance hands out that single copy, and smooth only reads it.
 * The fixed seed makes the random values the same on every run.
 */
#include "brush/paper_grain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "brush/random.h"

namespace quvrel::engine {

const PaperGrain& PaperGrain::instance() {
  static const PaperGrain grain;
  return grain;
}

std::uint8_t PaperGrain::smooth(float fx, float fy) const {
  // floor, unlike truncation, keeps the fraction from going negative: -0.25 gives cell -1 and ax
  // 192. Masking then wraps -1 to 255, which needs kSide to be a power of two.
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const int ax = int((fx - x0) * 256), ay = int((fy - y0) * 256);
  auto h = [&](int x, int y) { return int(heights_[(y & (kSide - 1)) * kSide + (x & (kSide - 1))]); };
  const int top = h(x0, y0) * (256 - ax) + h(x0 + 1, y0) * ax;
  const int bottom = h(x0, y0 + 1) * (256 - ax) + h(x0 + 1, y0 + 1) * ax;
  // Each pair of weights sums to 256, so the total weight is 65536 and the shift restores 0–255.
  return std::uint8_t((top * (256 - ay) + bottom * ay) >> 16);
}

// Three octaves of smooth value noise on wrapping lattices, stretched to the full range.
PaperGrain::PaperGrain() {
  std::vector<float> acc(kSide * kSide, 0.0f);
  Random rnd(1234);
  // The finest octave weighs most: paper tooth is fine, with only a faint coarser drift.
  float amplitude = 0.45f;
  for (int cells : {64, 128, 256}) {
    std::vector<float> lattice(cells * cells);
    for (float& v : lattice) v = rnd.uniform();
    const float step = float(cells) / kSide;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const float gx = x * step, gy = y * step;
        // Wrapping makes the field tile: with 64 cells, x = 255 gives gx 63.75, which blends cell
        // 63 with cell 0.
        const int x0 = int(gx) % cells, y0 = int(gy) % cells;
        const int x1 = (x0 + 1) % cells, y1 = (y0 + 1) % cells;
        float fx = gx - std::floor(gx), fy = gy - std::floor(gy);
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float top = lattice[y0 * cells + x0] * (1 - fx) + lattice[y0 * cells + x1] * fx;
        const float bottom = lattice[y1 * cells + x0] * (1 - fx) + lattice[y1 * cells + x1] * fx;
        acc[y * kSide + x] += amplitude * (top * (1 - fy) + bottom * fy);
      }
    }
    amplitude *= 1.5f;
  }
  const auto [lo, hi] = std::minmax_element(acc.begin(), acc.end());
  const float range = std::max(1e-6f, *hi - *lo);
  for (int i = 0; i < kSide * kSide; ++i) heights_[i] = std::uint8_t(std::lround((acc[i] - *lo) / range * 255.0f));
}

}  // namespace quvrel::engine
