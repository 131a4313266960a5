/*
 * Holds the plain and SSE2 inner loops of the brush and picks the set to run. rowKernels chooses
 * by what was built in and, for AVX2, by what the processor reports; availableRowKernels lists the
 * usable sets. Because the sets must agree to the bit, a change to the plain arithmetic has to be
 * matched in the vector code.
 */
#include "brush/row_kernels.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "brush/row_kernels_impl.h"
#endif

namespace quvrel::engine {

#if defined(QUVREL_AVX2_ROW_KERNELS)
// Defined in row_kernels_avx2.cpp, built for AVX2 (the build defines this on x86 only); called
// only where the processor has it.
const RowKernels& avx2RowKernels();
#endif

// With a = 1, b = c = 0, hard 4, outer 8, fade 0.25 and dx 6, d is 6, edge 1, t 0.5 and k 0.75, so
// a scale of 65535 gives 36863.
std::uint32_t dabCoverageAt(float dx, const DabRow& r) {
  const float d = std::sqrt((r.a * dx + r.b) * dx + r.c);
  const float edge = std::min(std::max(r.outer - d, 0.0f), 1.0f);
  const float t = std::min(std::max((d - r.hard) * r.fade, 0.0f), 1.0f);
  const float k = 1.0f - t * t;
  return static_cast<std::uint32_t>(edge * (k * k) * r.scale + 0.5f);
}

namespace {

// The plain code: the definition the vector sets match bit for bit.
void plainDabRow(std::uint16_t* row, int x0, int x1, const DabRow& r, bool wash) {
  for (int x = x0; x < x1; ++x) {
    const float dx = r.dx0 + static_cast<float>(x - x0);
    const std::uint32_t a = dabCoverageAt(dx, r), old = row[x];
    // Building up 32768 on 32768 gives 49151; with a at most 65535 the sum cannot pass 65535.
    row[x] = static_cast<std::uint16_t>(wash ? std::max(old, a) : old + ((a * (65535u - old)) >> 16));
  }
}

void plainPaintRow(const std::uint16_t* coverage, const std::uint8_t* before, std::uint8_t* out, int x0, int x1,
                   const PaintRow& p) {
  const std::uint32_t colour[4] = {p.red, p.green, p.blue, p.alpha};
  for (int x = x0; x < x1; ++x) {
    std::uint32_t a = coverage[x];
    if (p.opacity < 65536) a = (a * p.opacity) >> 16;
    // Rounds 16-bit coverage to a weight of 0–256: 65535 gives 256, which lays the colour exactly,
    // and 127 gives 0, which leaves the earlier pixel as it was.
    const std::uint32_t w = (a >> 8) + ((a >> 7) & 1);
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t d = before ? before[x * 4 + k] : 0;
      out[x * 4 + k] = static_cast<std::uint8_t>((colour[k] * w + d * (256 - w) + 128) >> 8);
    }
  }
}

constexpr RowKernels kPlain{"plain", &plainDabRow, &plainPaintRow};

#if defined(__SSE2__)
struct Sse2 {
  QUVREL_ROW_KERNEL_OPS(_mm, si128, 4)
  static U ramp16() { return _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7); }
  static U ramp32() { return _mm_setr_epi32(0, 1, 2, 3); }
  // 32-bit values 0–65535 to 16 bits (SSE2 packs only signed: shift into range and back).
  static U toU16(U lo, U hi) {
    // 0 maps to -32768 and 65535 to 32767, so the signed pack does not saturate; flipping the top
    // bit undoes the shift.
    const U bias = _mm_set1_epi32(32768);
    return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias)), _mm_set1_epi16(-32768));
  }
  static U maxU16(U a, U b) {
    // SSE2 has a 16-bit maximum for signed values only; flipping the top bit makes signed order
    // match unsigned order.
    const U flip = _mm_set1_epi16(-32768);
    return _mm_xor_si128(_mm_max_epi16(_mm_xor_si128(a, flip), _mm_xor_si128(b, flip)), flip);
  }
  static U coverageSlots(const std::uint16_t* c) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const U*>(c)), _mm_setzero_si128());
  }
};
constexpr RowKernels kSse2 = rowKernelsOf<Sse2>("sse2");
#endif

bool hasAvx2() {
#if defined(QUVREL_AVX2_ROW_KERNELS)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace

const RowKernels& rowKernels() {
#if defined(QUVREL_AVX2_ROW_KERNELS)
  // The processor is asked before the call, since code built for AVX2 may hold instructions that
  // others cannot run.
  if (hasAvx2()) return avx2RowKernels();
#endif
#if defined(__SSE2__)
  return kSse2;
#else
  return kPlain;
#endif
}

std::vector<const RowKernels*> availableRowKernels() {
  std::vector<const RowKernels*> out{&kPlain};
#if defined(__SSE2__)
  out.push_back(&kSse2);
#endif
#if defined(QUVREL_AVX2_ROW_KERNELS)
  if (hasAvx2()) out.push_back(&avx2RowKernels());
#endif
  return out;
}

}  // namespace quvrel::engine
