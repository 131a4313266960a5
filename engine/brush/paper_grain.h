#pragma once

#include <cmath>
#include <cstdint>

namespace quvrel::engine {

// The tooth of the drawing paper: a tileable height field fixed to the sheet, so that grain stays
// put under successive strokes the way real paper does. Heights run 0–255.
class PaperGrain {
 public:
  static constexpr int kSide = 256;
  static const PaperGrain& instance();

  // Height under sheet pixel (x, y) at a given grain scale (larger scale, coarser tooth).
  std::uint8_t at(int x, int y, float scale) const {
    if (scale <= 1.01f) return heights_[(y & (kSide - 1)) * kSide + (x & (kSide - 1))];
    return smooth(x / scale, y / scale);
  }

 private:
  PaperGrain();
  // Bilinear between the heights, so a coarse tooth has no square steps.
  std::uint8_t smooth(float fx, float fy) const;
  std::uint8_t heights_[kSide * kSide];
};

}  // namespace quvrel::engine
