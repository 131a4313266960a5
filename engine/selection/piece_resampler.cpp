#include "selection/piece_resampler.h"

#include <cmath>

#include "core/paint_surface.h"

namespace quvrel::engine {

namespace {

// Positions are rounded to 1/256 of a pixel, so that one landing on a pixel centre takes that
// pixel alone and the weights are small integers.
constexpr int kFractionBits = 8;
constexpr int kOne = 1 << kFractionBits;

inline std::uint32_t div255(std::uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// The four pixels around a position, transparent outside the piece.
struct Taps {
  const std::uint8_t* p[4];
};

inline bool gather(const PiecePixels& piece, int x0, int y0, Taps& taps) {
  static constexpr std::uint8_t kClear[4] = {0, 0, 0, 0};
  const int w = piece.width, h = piece.height;
  if (x0 >= 0 && y0 >= 0 && x0 + 1 < w && y0 + 1 < h) {
    const std::uint8_t* a = piece.row(y0) + std::size_t(x0) * 4;
    const std::uint8_t* b = a + std::size_t(w) * 4;
    taps = {{a, a + 4, b, b + 4}};
    return true;
  }
  if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) return false;
  const auto at = [&](int x, int y) -> const std::uint8_t* {
    if (x < 0 || y < 0 || x >= w || y >= h) return kClear;
    return piece.row(y) + std::size_t(x) * 4;
  };
  taps = {{at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)}};
  return true;
}

}  // namespace

bool paintPieceOverTile(const PiecePixels& piece, const QTransform& sheetToPiece, int tx, int ty, std::uint8_t* tile) {
  if (piece.empty()) return false;
  const QTransform& m = sheetToPiece;
  const bool projective = m.type() == QTransform::TxProject;
  bool landed = false;
  for (int y = 0; y < kTileSize; ++y) {
    const double sy = ty * kTileSize + y + 0.5;
    const double sx = tx * kTileSize + 0.5;
    double u = m.m11() * sx + m.m21() * sy + m.m31();
    double v = m.m12() * sx + m.m22() * sy + m.m32();
    double w = m.m13() * sx + m.m23() * sy + m.m33();
    std::uint8_t* out = tile + std::size_t(y) * kTileSize * 4;
    for (int x = 0; x < kTileSize; ++x, u += m.m11(), v += m.m12(), w += m.m13(), out += 4) {
      double pu = u, pv = v;
      if (projective) {
        if (w <= 1e-12) continue;
        pu = u / w;
        pv = v / w;
      }
      // Sample positions are measured from pixel centres.
      const double fu = (pu - 0.5) * kOne, fv = (pv - 0.5) * kOne;
      if (!(fu > -kOne && fv > -kOne && fu < double(piece.width) * kOne && fv < double(piece.height) * kOne))
        continue;
      const long iu = std::lround(fu), iv = std::lround(fv);
      const int x0 = int(iu >> kFractionBits), y0 = int(iv >> kFractionBits);
      const std::uint32_t ax = std::uint32_t(iu & (kOne - 1)), ay = std::uint32_t(iv & (kOne - 1));
      Taps taps;
      if (!gather(piece, x0, y0, taps)) continue;
      const std::uint32_t w00 = (kOne - ax) * (kOne - ay), w10 = ax * (kOne - ay), w01 = (kOne - ax) * ay,
                          w11 = ax * ay;
      std::uint32_t s[4];
      for (int c = 0; c < 4; ++c)
        s[c] = (taps.p[0][c] * w00 + taps.p[1][c] * w10 + taps.p[2][c] * w01 + taps.p[3][c] * w11 + (1u << 15)) >> 16;
      if ((s[0] | s[1] | s[2] | s[3]) == 0) continue;
      landed = true;
      const std::uint32_t keep = 255 - s[3];
      for (int c = 0; c < 4; ++c) out[c] = std::uint8_t(s[c] + div255(out[c] * keep));
    }
  }
  return landed;
}

}  // namespace quvrel::engine
