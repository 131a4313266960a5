#include "selection/piece_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/paint_surface.h"

namespace quvrel::engine {

namespace {

// Positions are rounded to 1/256 of a pixel, so that one landing on a pixel centre takes that
// pixel alone and the weights are small integers. An affine position steps along a row in
// 1/65536 of a pixel.
constexpr int kFractionBits = 8;
constexpr int kOne = 1 << kFractionBits;
constexpr double kFine = 65536.0;

// Pixels are handled as words, two channels at a time in 16-bit lanes (R and B, G and A); the
// alpha is the top byte, the bytes being R, G, B, A in memory.
inline std::uint32_t load(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// x · a + y · b with a + b = 256, per channel.
inline std::uint32_t mix256(std::uint32_t x, std::uint32_t a, std::uint32_t y, std::uint32_t b) {
  std::uint32_t t = ((x & 0xFF00FFu) * a + (y & 0xFF00FFu) * b) >> 8;
  t &= 0xFF00FFu;
  x = ((x >> 8) & 0xFF00FFu) * a + ((y >> 8) & 0xFF00FFu) * b;
  x &= 0xFF00FF00u;
  return x | t;
}

// x · a / 255 per channel, rounded.
inline std::uint32_t scale255(std::uint32_t x, std::uint32_t a) {
  std::uint32_t t = (x & 0xFF00FFu) * a;
  t = (t + ((t >> 8) & 0xFF00FFu) + 0x800080u) >> 8;
  t &= 0xFF00FFu;
  x = ((x >> 8) & 0xFF00FFu) * a;
  x = x + ((x >> 8) & 0xFF00FFu) + 0x800080u;
  x &= 0xFF00FF00u;
  return x | t;
}

// The sample laid over the pixel at out; over a sample of nothing the pixel stays exactly as it
// is, so no test is needed.
inline void layOver(std::uint32_t s, std::uint8_t* out) {
  const std::uint32_t d = scale255(load(out), 255 - (s >> 24)) + s;
  std::memcpy(out, &d, 4);
}

// The bilinear mix of the two pixels at a and the two at a + stride.
inline std::uint32_t mixAt(const std::uint8_t* a, std::size_t stride, std::uint32_t ax, std::uint32_t ay) {
  return mix256(mix256(load(a), kOne - ax, load(a + 4), ax), kOne - ay,
                mix256(load(a + stride), kOne - ax, load(a + stride + 4), ax), ay);
}

// The piece's pixel, transparent outside it.
inline std::uint32_t at(const PiecePixels& piece, int x, int y) {
  if (x < 0 || y < 0 || x >= piece.width || y >= piece.height) return 0;
  return load(piece.row(y) + std::size_t(x) * 4);
}

// A position in 1/256 pixel, measured from pixel centres, near the piece's edge: its taps are
// looked up one by one. False when nothing of the piece is there.
inline bool sampleEdge(const PiecePixels& piece, long pu, long pv, std::uint8_t* out) {
  if (!(pu > -kOne && pv > -kOne && pu < long(piece.width) * kOne && pv < long(piece.height) * kOne)) return false;
  const int x0 = int(pu >> kFractionBits), y0 = int(pv >> kFractionBits);
  const std::uint32_t ax = std::uint32_t(pu & (kOne - 1)), ay = std::uint32_t(pv & (kOne - 1));
  const std::uint32_t s = mix256(mix256(at(piece, x0, y0), kOne - ax, at(piece, x0 + 1, y0), ax), kOne - ay,
                                 mix256(at(piece, x0, y0 + 1), kOne - ax, at(piece, x0 + 1, y0 + 1), ax), ay);
  layOver(s, out);
  return s != 0;
}

#if defined(__SSE2__)
// Weights by fraction, one 16-bit lane per channel: (256 − f) for four lanes and f for the next
// four, and f across all eight.
struct WeightTables {
  alignas(16) std::uint16_t across[kOne][8];
  alignas(16) std::uint16_t down[kOne + 1][8];
  constexpr WeightTables() : across{}, down{} {
    for (int f = 0; f < kOne; ++f)
      for (int c = 0; c < 4; ++c) {
        across[f][c] = std::uint16_t(kOne - f);
        across[f][c + 4] = std::uint16_t(f);
      }
    for (int f = 0; f <= kOne; ++f)
      for (int c = 0; c < 8; ++c) down[f][c] = std::uint16_t(f);
  }
};
constexpr WeightTables kWeights{};

inline __m128i weight(const std::uint16_t (&lanes)[8]) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes)); }

// One pixel's sample in the low four lanes: the two rows of its taps mixed down, then across,
// with the same arithmetic as mixAt.
inline __m128i sampleLanes(const std::uint8_t* a, std::size_t stride, std::uint32_t ax, std::uint32_t ay) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), zero);
  const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + stride)), zero);
  const __m128i sides = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(top, weight(kWeights.down[kOne - ay])), _mm_mullo_epi16(bottom, weight(kWeights.down[ay]))),
      8);
  const __m128i mixed = _mm_mullo_epi16(sides, weight(kWeights.across[ax]));
  return _mm_srli_epi16(_mm_add_epi16(mixed, _mm_srli_si128(mixed, 8)), 8);
}

// Two pixels of a row sampled and laid over `out` at once; what was sampled (zero for nothing).
inline std::uint32_t layPair(const std::uint8_t* a0, const std::uint8_t* a1, std::size_t stride, std::uint32_t ax0,
                             std::uint32_t ay0, std::uint32_t ax1, std::uint32_t ay1, std::uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i s = _mm_unpacklo_epi64(sampleLanes(a0, stride, ax0, ay0), sampleLanes(a1, stride, ax1, ay1));
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), zero);
  __m128i t = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha));
  t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(128)), 8);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(_mm_add_epi16(t, s), zero));
  const __m128i sampled = _mm_packus_epi16(s, zero);
  return std::uint32_t(_mm_cvtsi128_si32(sampled)) | std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(sampled, 4)));
}
#endif

// Narrows [first, last) to the steps x of a row where a + x · d lies within [lo, hi].
void narrow(double a, double d, double lo, double hi, int& first, int& last) {
  if (std::abs(d) < 1e-12) {
    if (a < lo || a > hi) last = first;
    return;
  }
  double x0 = (lo - a) / d, x1 = (hi - a) / d;
  if (x0 > x1) std::swap(x0, x1);
  first = std::max(first, int(std::ceil(std::clamp(x0, -1.0, kTileSize + 1.0))));
  last = std::min(last, int(std::floor(std::clamp(x1, -1.0, kTileSize + 1.0))) + 1);
  if (last < first) last = first;
}

// Whether the tile's corners, taken into the piece, leave it wholly aside.
bool missesPiece(const PiecePixels& piece, const QTransform& m, int tx, int ty) {
  double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
  for (const auto& [x, y] : {std::pair{0, 0}, {kTileSize, 0}, {0, kTileSize}, {kTileSize, kTileSize}}) {
    const double sx = tx * kTileSize + x, sy = ty * kTileSize + y;
    const double w = m.m13() * sx + m.m23() * sy + m.m33();
    if (w <= 1e-12) return false;  // beyond the map's horizon: look pixel by pixel
    const double u = (m.m11() * sx + m.m21() * sy + m.m31()) / w, v = (m.m12() * sx + m.m22() * sy + m.m32()) / w;
    u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
  }
  return u1 < -1 || v1 < -1 || u0 > piece.width + 1 || v0 > piece.height + 1;
}

// One row under an affine map: the position starts at (u, v) in 1/65536 pixel and steps by
// (du, dv). Between first and last every pixel's four taps lie in the piece.
bool layAffineRow(const PiecePixels& piece, long u, long v, long du, long dv, int first, int last, std::uint8_t* out) {
  const std::size_t stride = std::size_t(piece.width) * 4;
  const std::uint8_t* px = piece.px.data();
  const auto tap = [&](long pu, long pv) {
    return px + std::size_t(pv >> kFractionBits) * stride + std::size_t(pu >> kFractionBits) * 4;
  };
  const auto fraction = [](long p) { return std::uint32_t(p & (kOne - 1)); };
  bool landed = false;
  std::uint32_t any = 0;
  int x = 0;
  for (; x < first; ++x, u += du, v += dv) landed |= sampleEdge(piece, (u + 128) >> 8, (v + 128) >> 8, out + x * 4);
#if defined(__SSE2__)
  for (; x + 1 < last; x += 2, u += 2 * du, v += 2 * dv) {
    const long pu0 = (u + 128) >> 8, pv0 = (v + 128) >> 8, pu1 = (u + du + 128) >> 8, pv1 = (v + dv + 128) >> 8;
    any |= layPair(tap(pu0, pv0), tap(pu1, pv1), stride, fraction(pu0), fraction(pv0), fraction(pu1), fraction(pv1),
                   out + x * 4);
  }
#endif
  for (; x < last; ++x, u += du, v += dv) {
    const long pu = (u + 128) >> 8, pv = (v + 128) >> 8;
    const std::uint32_t s = mixAt(tap(pu, pv), stride, fraction(pu), fraction(pv));
    layOver(s, out + x * 4);
    any |= s;
  }
  for (; x < kTileSize; ++x, u += du, v += dv) landed |= sampleEdge(piece, (u + 128) >> 8, (v + 128) >> 8, out + x * 4);
  return landed || any != 0;
}

// One row from the positions of its pixels (kNowhere for none): runs of pixels whose four taps
// all lie in the piece two at a time, the others one by one with their edges checked.
constexpr long kNowhere = -(long(1) << 40);

bool layPositions(const PiecePixels& piece, const long* pu, const long* pv, long insideU, long insideV,
                  std::uint8_t* out) {
  const std::size_t stride = std::size_t(piece.width) * 4;
  const auto interior = [&](int x) { return pu[x] >= 0 && pv[x] >= 0 && pu[x] < insideU && pv[x] < insideV; };
  const auto tap = [&](int x) {
    return piece.px.data() + std::size_t(pv[x] >> kFractionBits) * stride + std::size_t(pu[x] >> kFractionBits) * 4;
  };
  const auto fraction = [](long p) { return std::uint32_t(p & (kOne - 1)); };
  bool landed = false;
  std::uint32_t any = 0;
  for (int x = 0; x < kTileSize;) {
    if (!interior(x)) {
      if (pu[x] != kNowhere) landed |= sampleEdge(piece, pu[x], pv[x], out + x * 4);
      ++x;
      continue;
    }
#if defined(__SSE2__)
    if (x + 1 < kTileSize && interior(x + 1)) {
      any |= layPair(tap(x), tap(x + 1), stride, fraction(pu[x]), fraction(pv[x]), fraction(pu[x + 1]),
                     fraction(pv[x + 1]), out + x * 4);
      x += 2;
      continue;
    }
#endif
    const std::uint32_t s = mixAt(tap(x), stride, fraction(pu[x]), fraction(pv[x]));
    layOver(s, out + x * 4);
    any |= s;
    ++x;
  }
  return landed || any != 0;
}

}  // namespace

bool paintPieceOverTile(const PiecePixels& piece, const QTransform& sheetToPiece, int tx, int ty, std::uint8_t* tile) {
  if (piece.empty()) return false;
  const QTransform& m = sheetToPiece;
  if (missesPiece(piece, m, tx, ty)) return false;
  const bool projective = m.type() == QTransform::TxProject;
  const long insideU = long(piece.width - 1) * kOne, insideV = long(piece.height - 1) * kOne;
  const long du = std::lround(m.m11() * kFine), dv = std::lround(m.m12() * kFine);
  // Within this much of the edges a row's part is laid pixel by pixel, so that rounding never
  // takes a tap outside the piece.
  constexpr double kMargin = 2.0 / kOne;
  const double sx = tx * kTileSize + 0.5;
  bool landed = false;
  for (int y = 0; y < kTileSize; ++y) {
    const double sy = ty * kTileSize + y + 0.5;
    // Sample positions are measured from pixel centres.
    double u = m.m11() * sx + m.m21() * sy + m.m31();
    double v = m.m12() * sx + m.m22() * sy + m.m32();
    std::uint8_t* out = tile + std::size_t(y) * kTileSize * 4;
    if (!projective) {
      int first = 0, last = kTileSize;
      narrow(u - 0.5, m.m11(), kMargin, piece.width - 1 - kMargin, first, last);
      narrow(v - 0.5, m.m12(), kMargin, piece.height - 1 - kMargin, first, last);
      landed |= layAffineRow(piece, std::lround((u - 0.5) * kFine), std::lround((v - 0.5) * kFine), du, dv, first,
                             last, out);
      continue;
    }
    double w = m.m13() * sx + m.m23() * sy + m.m33();
    long pu[kTileSize], pv[kTileSize];
    for (int x = 0; x < kTileSize; ++x, u += m.m11(), v += m.m12(), w += m.m13()) {
      pu[x] = pv[x] = kNowhere;
      // Beyond the map's horizon, or away from the piece: nothing to sample.
      if (!(w > 1e-12)) continue;
      const double iw = 1.0 / w;
      const double fu = (u * iw - 0.5) * kOne, fv = (v * iw - 0.5) * kOne;
      if (!(fu > -kOne && fv > -kOne && fu < double(piece.width) * kOne && fv < double(piece.height) * kOne)) continue;
      // Rounded to the nearest 1/256 by truncating a positive number.
      pu[x] = long(fu + 0.5 + 2 * kOne) - 2 * kOne;
      pv[x] = long(fv + 0.5 + 2 * kOne) - 2 * kOne;
    }
    landed |= layPositions(piece, pu, pv, insideU, insideV, out);
  }
  return landed;
}

}  // namespace quvrel::engine
