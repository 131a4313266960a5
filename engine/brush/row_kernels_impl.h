#pragma once

// The row kernels written once over an instruction set `Isa` (a struct of vector operations, see
// row_kernels.cpp and row_kernels_avx2.cpp). Each file that includes this compiles it for its own
// instruction set, so everything here has internal linkage and calls nothing inline from elsewhere:
// a copy built for AVX2 must never be picked by the linker for code that runs without it.

#include <cstdint>

#include "brush/row_kernels.h"

// The register types, widths and operations both vector widths share, named alike: P is the
// intrinsic prefix (_mm, _mm256), S the integer register suffix (si128, si256), FLOATS the floats
// a register holds. A block is two float registers of coverage, or one register of pixels.
#define QUVREL_ROW_KERNEL_OPS(P, S, FLOATS)                                          \
  using F = decltype(P##_setzero_ps());                                              \
  using U = decltype(P##_setzero_##S());                                             \
  static constexpr int kFloats = FLOATS;                                             \
  static constexpr int kPixels = 2 * FLOATS;                                         \
  static constexpr int kPaintPixels = FLOATS;                                        \
  static F splat(float v) { return P##_set1_ps(v); }                                 \
  static F add(F a, F b) { return P##_add_ps(a, b); }                                \
  static F sub(F a, F b) { return P##_sub_ps(a, b); }                                \
  static F mul(F a, F b) { return P##_mul_ps(a, b); }                                \
  static F min(F a, F b) { return P##_min_ps(a, b); }                                \
  static F max(F a, F b) { return P##_max_ps(a, b); }                                \
  static F sqrt(F a) { return P##_sqrt_ps(a); }                                      \
  static U truncate(F a) { return P##_cvttps_epi32(a); }                             \
  static F toFloat(U a) { return P##_cvtepi32_ps(a); }                               \
  static U splat16(int v) { return P##_set1_epi16(static_cast<short>(v)); }          \
  static U splat32(int v) { return P##_set1_epi32(v); }                              \
  static U zero() { return P##_setzero_##S(); }                                      \
  static U load(const void* p) { return P##_loadu_##S(static_cast<const U*>(p)); }   \
  static void store(void* p, U v) { P##_storeu_##S(static_cast<U*>(p), v); }         \
  static U add16(U a, U b) { return P##_add_epi16(a, b); }                           \
  static U sub16(U a, U b) { return P##_sub_epi16(a, b); }                           \
  static U mullo16(U a, U b) { return P##_mullo_epi16(a, b); }                       \
  static U mulhi16(U a, U b) { return P##_mulhi_epu16(a, b); }                       \
  static U shr16(U a, int n) { return P##_srli_epi16(a, n); }                        \
  static U shl32(U a, int n) { return P##_slli_epi32(a, n); }                        \
  static U and_(U a, U b) { return P##_and_##S(a, b); }                              \
  static U or_(U a, U b) { return P##_or_##S(a, b); }                                \
  static U andNot(U a, U b) { return P##_andnot_##S(a, b); }                         \
  static U lessThan16(U a, U b) { return P##_cmpgt_epi16(b, a); }                    \
  static U lessThan32(U a, U b) { return P##_cmpgt_epi32(b, a); }                    \
  static U lowBytes(U a) { return P##_unpacklo_epi8(a, P##_setzero_##S()); }        \
  static U highBytes(U a) { return P##_unpackhi_epi8(a, P##_setzero_##S()); }       \
  static U lowPairs(U a) { return P##_unpacklo_epi32(a, a); }                        \
  static U highPairs(U a) { return P##_unpackhi_epi32(a, a); }                       \
  static U packBytes(U lo, U hi) { return P##_packus_epi16(lo, hi); }                \
  static U add32(U a, U b) { return P##_add_epi32(a, b); }

namespace quvrel::engine {
namespace {  // one copy per instruction set (see above)

// The coverage formula of DabRow, on Isa::kFloats pixels at horizontal offsets dx.
template <class Isa>
typename Isa::F dabCoverage(typename Isa::F dx, const DabRow& r) {
  using I = Isa;
  const auto d = I::sqrt(I::add(I::mul(I::add(I::mul(I::splat(r.a), dx), I::splat(r.b)), dx), I::splat(r.c)));
  const auto edge = I::min(I::max(I::sub(I::splat(r.outer), d), I::splat(0.0f)), I::splat(1.0f));
  const auto t = I::min(I::max(I::mul(I::sub(d, I::splat(r.hard)), I::splat(r.fade)), I::splat(0.0f)), I::splat(1.0f));
  const auto k = I::sub(I::splat(1.0f), I::mul(t, t));
  return I::add(I::mul(I::mul(edge, I::mul(k, k)), I::splat(r.scale)), I::splat(0.5f));
}

// Blocks of Isa::kPixels coverage values, aligned in the tile row; lanes outside [x0, x1) keep
// their value. A block wholly inside r.inner2 takes the dab's full strength without arithmetic.
template <class Isa, bool Wash>
void dabRowWith(std::uint16_t* row, int x0, int x1, const DabRow& r) {
  using I = Isa;
  constexpr int kBlock = I::kPixels;
  const auto dx0 = I::splat(r.dx0);
  const auto full = I::splat16(static_cast<int>(r.scale + 0.5f));
  const auto first = I::splat16(x0), end = I::splat16(x1);
  for (int b = x0 & ~(kBlock - 1); b < x1; b += kBlock) {
    // The squared distance is convex along the row: largest at one end of the block.
    const float left = r.dx0 + static_cast<float>(b - x0), right = r.dx0 + static_cast<float>(b + kBlock - 1 - x0);
    const float qLeft = (r.a * left + r.b) * left + r.c, qRight = (r.a * right + r.b) * right + r.c;
    typename I::U a;
    if ((qLeft > qRight ? qLeft : qRight) <= r.inner2) {
      a = full;
    } else {
      // dx0 + (x - x0) rounded once, as the plain code does.
      const auto lo = dabCoverage<I>(I::add(dx0, I::toFloat(I::add32(I::splat32(b - x0), I::ramp32()))), r);
      const auto hi =
          dabCoverage<I>(I::add(dx0, I::toFloat(I::add32(I::splat32(b - x0 + I::kFloats), I::ramp32()))), r);
      a = I::toU16(I::truncate(lo), I::truncate(hi));
    }
    if (b < x0 || b + kBlock > x1) {
      const auto x = I::add16(I::splat16(b), I::ramp16());
      a = I::and_(I::andNot(I::lessThan16(x, first), I::lessThan16(x, end)), a);
    }
    const auto old = I::load(row + b);
    if constexpr (Wash) {
      I::store(row + b, I::maxU16(old, a));
    } else {
      // old + a × (65535 - old) / 65536
      I::store(row + b, I::add16(old, I::mulhi16(a, I::andNot(old, I::splat16(-1)))));
    }
  }
}

template <class Isa>
void dabRowOf(std::uint16_t* row, int x0, int x1, const DabRow& r, bool wash) {
  wash ? dabRowWith<Isa, true>(row, x0, x1, r) : dabRowWith<Isa, false>(row, x0, x1, r);
}

// Blocks of Isa::kPaintPixels pixels. The weight w = round(coverage × opacity / 256) runs 0–256, and
// out = (colour × w + before × (256 - w) + 128) / 256 stays within 16 bits per channel.
template <class Isa>
void paintRowOf(const std::uint16_t* coverage, const std::uint8_t* before, std::uint8_t* out, int x0, int x1,
                const PaintRow& p) {
  using I = Isa;
  constexpr int kBlock = I::kPaintPixels;
  const auto colour = I::lowBytes(I::splat32(static_cast<int>(p.red | (p.green << 8) | (p.blue << 16) | (std::uint32_t(p.alpha) << 24))));
  const auto opacity = I::splat16(static_cast<int>(p.opacity));
  const bool scaled = p.opacity < 65536;
  const auto one = I::splat32(1), whole = I::splat16(256), half = I::splat16(128);
  const auto first = I::splat32(x0), end = I::splat32(x1);
  for (int b = x0 & ~(kBlock - 1); b < x1; b += kBlock) {
    auto a = I::coverageSlots(coverage + b);  // one pixel's coverage in the low half of each 32 bits
    if (scaled) a = I::mulhi16(a, opacity);
    a = I::add16(I::shr16(a, 8), I::and_(I::shr16(a, 7), one));
    const auto w = I::or_(a, I::shl32(a, 16));
    const auto wLo = I::lowPairs(w), wHi = I::highPairs(w);
    const auto px = before ? I::load(before + b * 4) : I::zero();
    const auto lo = I::lowBytes(px), hi = I::highBytes(px);
    const auto outLo = I::shr16(
        I::add16(I::add16(I::mullo16(colour, wLo), I::mullo16(lo, I::sub16(whole, wLo))), half), 8);
    const auto outHi = I::shr16(
        I::add16(I::add16(I::mullo16(colour, wHi), I::mullo16(hi, I::sub16(whole, wHi))), half), 8);
    auto result = I::packBytes(outLo, outHi);
    if (b < x0 || b + kBlock > x1) {
      const auto x = I::add32(I::splat32(b), I::ramp32());
      const auto inside = I::andNot(I::lessThan32(x, first), I::lessThan32(x, end));
      result = I::or_(I::and_(inside, result), I::andNot(inside, I::load(out + b * 4)));
    }
    I::store(out + b * 4, result);
  }
}

template <class Isa>
constexpr RowKernels rowKernelsOf(const char* name) {
  return RowKernels{name, &dabRowOf<Isa>, &paintRowOf<Isa>};
}

}  // namespace
}  // namespace quvrel::engine
