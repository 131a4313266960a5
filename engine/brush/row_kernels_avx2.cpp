// The row kernels for AVX2: this file alone is built with -mavx2 (engine/CMakeLists.txt), and its
// code runs only after rowKernels() has checked the processor.
#include "brush/row_kernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "brush/row_kernels_impl.h"

namespace quvrel::engine {
namespace {

struct Avx2 {
  QUVREL_ROW_KERNEL_OPS(_mm256, si256, 8)
  static U ramp16() { return _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
  static U ramp32() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
  // Packing works within each 128-bit half; the permute puts the four quarters back in order.
  static U toU16(U lo, U hi) { return _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8); }
  static U maxU16(U a, U b) { return _mm256_max_epu16(a, b); }
  // Pixels 0–3 in the low half, 4–7 in the high half, as the byte unpacking of 8 pixels lays them.
  static U coverageSlots(const std::uint16_t* c) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)));
  }
};

constexpr RowKernels kAvx2 = rowKernelsOf<Avx2>("avx2");

}  // namespace

const RowKernels& avx2RowKernels() { return kAvx2; }

}  // namespace quvrel::engine
#endif
