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

// Three octaves of smooth value noise on wrapping lattices, stretched to the full range.
PaperGrain::PaperGrain() {
  std::vector<float> acc(kSide * kSide, 0.0f);
  Random rnd(1234);
  float amplitude = 1.0f;
  for (int cells : {64, 128, 256}) {
    std::vector<float> lattice(cells * cells);
    for (float& v : lattice) v = rnd.uniform();
    const float step = float(cells) / kSide;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const float gx = x * step, gy = y * step;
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
    amplitude *= 0.6f;
  }
  const auto [lo, hi] = std::minmax_element(acc.begin(), acc.end());
  const float range = std::max(1e-6f, *hi - *lo);
  for (int i = 0; i < kSide * kSide; ++i) heights_[i] = std::uint8_t(std::lround((acc[i] - *lo) / range * 255.0f));
}

}  // namespace quvrel::engine
