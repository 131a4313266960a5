/*
 * Flattens a stack of layers into one block of premultiplied 8-bit pixels. compositeArea clears
 * the output and goes tile by tile, taking each layer's pixels, masked where needed, from
 * compositeTilePixels. Layers that clip to a base are first blended onto a copy of that base, and
 * the group then goes into the output as one. blendPixels picks the integer paths for plain Normal
 * and Add and the slower float path for the rest. unpremultiply turns such pixels back into
 * straight colour.
 */
#include "core/compositor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quvrel::engine {

namespace {

// Pixels are read as words with alpha in the top byte.
static_assert(std::endian::native == std::endian::little);

// Rounded x / 255 without a division, for products of two bytes: 100 * 128 = 12800 gives 50, and
// 255 * 128 gives 128.
inline std::uint32_t div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Two channels at once: x holds two 8-bit values in 16-bit fields (0x00AA00BB); each is
// multiplied by k (0–255) and divided by 255 with rounding, exactly as div255 does.
inline std::uint32_t mulDiv255Pair(std::uint32_t x, std::uint32_t k) {
  // A field reaches at most 255 * 255 + 128 = 65153, so nothing carries into its neighbour. The
  // mask after the shift drops the bits that the upper field moves into the lower one.
  const std::uint32_t t = x * k + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Splits the pixel into its even and odd bytes, so four channels need two multiplications.
inline std::uint32_t scalePixel(std::uint32_t p, std::uint32_t k) {
  return mulDiv255Pair(p & 0x00FF00FFu, k) | (mulDiv255Pair((p >> 8) & 0x00FF00FFu, k) << 8);
}

#if defined(__SSE2__)
// Four pixels at once, in 16-bit lanes; the same rounding as div255, so results match the
// one-pixel path bit for bit.
inline __m128i mulDiv255x4(__m128i px, __m128i k) {
  // The products need all 16 bits of a lane as unsigned values, hence the logical shifts; after
  // them a lane holds at most 255, so the final pack does not clip.
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), _mm_unpacklo_epi8(k, zero)), half);
  __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), _mm_unpackhi_epi8(k, zero)), half);
  lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
  hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
  return _mm_packus_epi16(lo, hi);
}

// Copies alpha into all four bytes of its pixel: 0x80 becomes 0x8080, then 0x80808080.
inline __m128i alphaEverywhere(__m128i px) {
  __m128i a = _mm_srli_epi32(px, 24);
  a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
  return _mm_or_si128(a, _mm_slli_epi32(a, 16));
}
#endif

// Source over destination: src + dst * (255 - source alpha) / 255, with op from 0 to 255. Both
// inputs must be premultiplied, because the bytes are added without saturation.
void normalOver(std::uint8_t* __restrict d, const std::uint8_t* __restrict s, int n, std::uint32_t op) {
  const bool full = op >= 255;
  int i = 0;
#if defined(__SSE2__)
  const __m128i opacity = _mm_set1_epi8(static_cast<char>(op));
  const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
  for (; i + 4 <= n; i += 4, d += 16, s += 16) {
    __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i alpha = _mm_srli_epi32(src, 24);
    // Four fully transparent pixels leave the destination as it is, so empty stretches of a tile
    // cost one load and one test.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
    // Opaque paint (a wash, a flat colour) covers what is below: no mixing to do.
    if (full && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), src);
      continue;
    }
    // Opacity scales colour and alpha alike, which keeps the source premultiplied; the inverse
    // below must come from the scaled alpha.
    if (!full) src = mulDiv255x4(src, opacity);
    const __m128i inv = _mm_sub_epi8(ones, alphaEverywhere(src));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    // Half-covering white over white: 128 + 255 * 127 / 255 = 255, the largest sum a byte can
    // reach here.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_add_epi8(src, mulDiv255x4(dst, inv)));
  }
#endif
  // Handles the last one to three pixels, or the whole run where SSE2 is not available.
  for (; i < n; ++i, d += 4, s += 4) {
    std::uint32_t src;
    std::memcpy(&src, s, 4);
    if ((src >> 24) == 0) continue;
    if (!full) src = scalePixel(src, op);
    const std::uint32_t inv = 255u - (src >> 24);
    std::uint32_t dst;
    std::memcpy(&dst, d, 4);
    // Premultiplied channels never exceed alpha, so the sum stays within each byte.
    dst = inv == 0 ? src : src + scalePixel(dst, inv);
    std::memcpy(d, &dst, 4);
  }
}

// Adds all four channels, alpha included, and stops at 255, so 200 + 100 becomes 255 instead of
// wrapping to 44.
void addOver(std::uint8_t* __restrict d, const std::uint8_t* __restrict s, int n, std::uint32_t op) {
  for (int i = 0; i < n; ++i, d += 4, s += 4)
    for (int c = 0; c < 4; ++c) d[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255u, d[c] + div255(s[c] * op)));
}

struct Rgb {
  float r, g, b;
};

inline float lum(Rgb c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Brings channels back into 0 to 1 by pulling them toward the luminosity, which stays the same:
// (1.2, 0.4, 0.4) has 0.64 and becomes about (1, 0.486, 0.486), still 0.64. The small thresholds
// avoid dividing by almost nothing.
inline Rgb clipColour(Rgb c) {
  const float l = lum(c);
  const float n = std::min({c.r, c.g, c.b});
  const float x = std::max({c.r, c.g, c.b});
  if (n < 0.0f && l - n > 1e-6f) {
    const float k = l / (l - n);
    c = {l + (c.r - l) * k, l + (c.g - l) * k, l + (c.b - l) * k};
  }
  if (x > 1.0f && x - l > 1e-6f) {
    const float k = (1.0f - l) / (x - l);
    c = {l + (c.r - l) * k, l + (c.g - l) * k, l + (c.b - l) * k};
  }
  return c;
}

inline Rgb setLum(Rgb c, float l) {
  const float d = l - lum(c);
  return clipColour({c.r + d, c.g + d, c.b + d});
}

inline float sat(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// Stretches the spread between the smallest and largest channel to s. The sorted pointers refer to
// the local copy c, so results land in the right channels: (0.2, 0.5, 0.8) with s = 0.3 becomes
// (0, 0.15, 0.3).
inline Rgb setSat(Rgb c, float s) {
  float* ch[3] = {&c.r, &c.g, &c.b};
  std::sort(ch, ch + 3, [](const float* a, const float* b) { return *a < *b; });
  float& mn = *ch[0];
  float& mid = *ch[1];
  float& mx = *ch[2];
  if (mx > mn) {
    // The middle channel comes first, as it needs the old smallest and largest values.
    mid = (mid - mn) * s / (mx - mn);
    mx = s;
  } else {
    mid = mx = 0.0f;
  }
  mn = 0.0f;
  return c;
}

// A source of 0.5 leaves the backdrop unchanged. The two formulas for d meet at cb = 0.25, where
// both give 0.5, so there is no visible step.
inline float softLight(float cb, float cs) {
  if (cs <= 0.5f) return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
  const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
  return cb + (2.0f * cs - 1.0f) * (d - cb);
}

// Multiplies for a dark source and screens for a light one; at 0.5 both branches give cb.
inline float hardLight(float cb, float cs) {
  if (cs <= 0.5f) return cb * 2.0f * cs;
  const float s2 = 2.0f * cs - 1.0f;
  return cb + s2 - cb * s2;
}

inline float separable(BlendMode m, float cb, float cs) {
  switch (m) {
    case BlendMode::Multiply: return cb * cs;
    case BlendMode::Screen: return cb + cs - cb * cs;
    // Overlay is hard light with the roles swapped: the backdrop decides between multiply and
    // screen.
    case BlendMode::Overlay: return hardLight(cs, cb);
    case BlendMode::Darken: return std::min(cb, cs);
    case BlendMode::Lighten: return std::max(cb, cs);
    case BlendMode::ColorDodge:
      // The order matters where both limits meet: a black backdrop stays black even under a white
      // source. The second test keeps the division below away from zero.
      if (cb <= 0.0f) return 0.0f;
      if (cs >= 1.0f) return 1.0f;
      return std::min(1.0f, cb / (1.0f - cs));
    case BlendMode::ColorBurn:
      if (cb >= 1.0f) return 1.0f;
      if (cs <= 0.0f) return 0.0f;
      return 1.0f - std::min(1.0f, (1.0f - cb) / cs);
    case BlendMode::HardLight: return hardLight(cb, cs);
    case BlendMode::SoftLight: return softLight(cb, cs);
    case BlendMode::Difference: return std::fabs(cb - cs);
    case BlendMode::Exclusion: return cb + cs - 2.0f * cb * cs;
    default: return cs;
  }
}

inline Rgb mixColours(BlendMode m, Rgb cb, Rgb cs) {
  switch (m) {
    // Saturation is set before luminosity, because setSat changes the luminosity that setLum then
    // restores to the backdrop's.
    case BlendMode::Hue: return setLum(setSat(cs, sat(cb)), lum(cb));
    case BlendMode::Saturation: return setLum(setSat(cb, sat(cs)), lum(cb));
    case BlendMode::Color: return setLum(cs, lum(cb));
    case BlendMode::Luminosity: return setLum(cb, lum(cs));
    default: return {separable(m, cb.r, cs.r), separable(m, cb.g, cs.g), separable(m, cb.b, cs.b)};
  }
}

inline std::uint8_t toByte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
}

// Blends in floating point for the modes without an integer path. Mixing works on straight
// colours, so both sides are divided by their alpha first. With atop set, the destination keeps
// its alpha and the source shows just where the destination has coverage.
void generalOver(std::uint8_t* d, const std::uint8_t* s, int n, BlendMode mode, float opacity, bool atop) {
  constexpr float k = 1.0f / 255.0f;
  for (int i = 0; i < n; ++i, d += 4, s += 4) {
    // Also keeps the division by as below from meeting zero, together with the opacity test in
    // blendPixels.
    if (s[3] == 0) continue;
    const float as = s[3] * k * opacity;
    const Rgb sp{s[0] * k * opacity, s[1] * k * opacity, s[2] * k * opacity};
    const float ab = d[3] * k;
    const Rgb dp{d[0] * k, d[1] * k, d[2] * k};
    if (mode == BlendMode::Add) {
      // Add works on the premultiplied values directly; atop weights the source by the backdrop's
      // coverage so nothing glows outside it.
      const float w = atop ? ab : 1.0f;
      d[0] = toByte(dp.r + sp.r * w);
      d[1] = toByte(dp.g + sp.g * w);
      d[2] = toByte(dp.b + sp.b * w);
      d[3] = toByte(atop ? ab : std::min(1.0f, ab + as));
      continue;
    }
    const Rgb cs{sp.r / as, sp.g / as, sp.b / as};
    const Rgb cb = ab > 0.0f ? Rgb{dp.r / ab, dp.g / ab, dp.b / ab} : Rgb{0.0f, 0.0f, 0.0f};
    const Rgb b = mode == BlendMode::Normal ? cs : mixColours(mode, cb, cs);
    const float both = as * ab;
    const float keepSrc = atop ? 0.0f : 1.0f - ab;
    // Three shares: source alone, backdrop alone, and the mixed colour where both cover. Multiply
    // with as = 0.5, ab = 1, cb = 0.8 and cs = 0.5 gives 0 + 0.4 + 0.5 * 0.4 = 0.6.
    d[0] = toByte(sp.r * keepSrc + dp.r * (1.0f - as) + both * b.r);
    d[1] = toByte(sp.g * keepSrc + dp.g * (1.0f - as) + both * b.g);
    d[2] = toByte(sp.b * keepSrc + dp.b * (1.0f - as) + both * b.b);
    d[3] = toByte(atop ? ab : as + ab - both);
  }
}

inline std::uint32_t opacityByte(float opacity) {
  return static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
}

// Blends one tile (contiguous rows) into a block of the output with its own stride.
void blendTileInto(std::uint8_t* out, int outStride, const std::uint8_t* tile, int w, int h, BlendMode mode,
                   float opacity) {
  // The tile steps by its full row of kTileSize pixels even when w is smaller, as at the sheet's
  // edge.
  for (int row = 0; row < h; ++row)
    blendPixels(out + static_cast<std::ptrdiff_t>(row) * outStride, tile + row * kTileSize * 4, w, mode, opacity,
                false);
}

}  // namespace

void blendPixels(std::uint8_t* dst, const std::uint8_t* src, int n, BlendMode mode, float opacity, bool atop) {
  if (opacity <= 0.0f) return;
  // The integer paths raise the destination's alpha, so they cannot serve atop. An opacity of 0.5
  // reaches them as 128.
  if (!atop && mode == BlendMode::Normal) return normalOver(dst, src, n, opacityByte(opacity));
  if (!atop && mode == BlendMode::Add) return addOver(dst, src, n, opacityByte(opacity));
  generalOver(dst, src, n, mode, std::min(opacity, 1.0f), atop);
}

// Returns nullptr for an empty tile, the layer's own pixels when no mask tile applies, and
// otherwise scratch, which must hold a whole tile. The result may therefore be the layer's stored
// data, or may change when scratch is used again. A mask without a tile here leaves the layer
// unmasked.
const std::uint8_t* compositeTilePixels(const CompositeLayer& c, int index, std::uint8_t* scratch) {
  const TileBuffer* tile = c.layer->tile(index).get();
  if (!tile) return nullptr;
  const Layer* mask = c.masked ? c.layer->mask() : nullptr;
  const TileBuffer* maskTile = mask ? mask->tile(index).get() : nullptr;
  if (!maskTile) return tile->px;
  applyMaskTile(tile->px, maskTile->px, scratch);
  return scratch;
}

void compositeArea(const std::vector<CompositeLayer>& layers, int x, int y, int w, int h, std::uint8_t* out,
                   int outStride) {
  for (int row = 0; row < h; ++row) std::memset(out + static_cast<std::ptrdiff_t>(row) * outStride, 0, w * 4u);
  if (layers.empty()) return;
  // The first layer supplies the tile grid and sheet size for the whole stack, so the layers must
  // share them.
  const Layer& any = *layers.front().layer;
  alignas(64) std::uint8_t isolated[kTileBytes];
  // The base and the clipped layers need separate buffers: the first clipped tile is masked before
  // the base is copied to isolated, and one shared buffer would overwrite the base.
  alignas(64) std::uint8_t maskedBase[kTileBytes];
  alignas(64) std::uint8_t maskedClip[kTileBytes];

  // x and y must be multiples of kTileSize, because each block is drawn from the top left pixel of
  // its tile.
  for (int by = y; by < y + h; by += kTileSize) {
    for (int bx = x; bx < x + w; bx += kTileSize) {
      const int tx = bx / kTileSize;
      const int ty = by / kTileSize;
      if (tx >= any.columns() || ty >= any.rows()) continue;
      // Edge tiles run past the sheet; whatever was painted there is not part of the picture.
      const int bw = std::min({kTileSize, x + w - bx, any.width() - bx});
      const int bh = std::min({kTileSize, y + h - by, any.height() - by});
      std::uint8_t* block = out + static_cast<std::ptrdiff_t>(by - y) * outStride + (bx - x) * 4;
      const int index = ty * any.columns() + tx;

      for (std::size_t i = 0; i < layers.size(); ++i) {
        const CompositeLayer& base = layers[i];
        // A group is a base and the clipping layers directly after it, ending before index end.
        // Setting i to end - 1 lets the loop's increment land on the next base. A clipping layer
        // at the very bottom has nothing to clip to and acts as a base.
        std::size_t end = i + 1;
        while (end < layers.size() && layers[end].clipping) ++end;
        // A hidden base takes its clipped layers with it, and so does a base with no pixels in
        // this tile.
        if (!base.shown) {
          i = end - 1;
          continue;
        }
        const std::uint8_t* basePixels = compositeTilePixels(base, index, maskedBase);
        if (!basePixels) {
          i = end - 1;
          continue;
        }
        bool clipped = false;
        for (std::size_t j = i + 1; j < end; ++j) {
          if (!layers[j].shown) continue;
          const std::uint8_t* t = compositeTilePixels(layers[j], index, maskedClip);
          if (!t) continue;
          // The copy waits for the first clipped layer with pixels here, so a plain layer is
          // blended without copying and stored pixels are not written to.
          if (!clipped) {
            std::memcpy(isolated, basePixels, kTileBytes);
            clipped = true;
          }
          // Atop mode keeps the base's alpha, which is what confines the clipped layer to it.
          blendPixels(isolated, t, kTileSize * kTileSize, layers[j].blend, layers[j].opacity, true);
        }
        // The base's mode and opacity apply once to the finished group, so they affect the clipped
        // layers too.
        blendTileInto(block, outStride, clipped ? isolated : basePixels, bw, bh, base.blend, base.opacity);
        i = end - 1;
      }
    }
  }
}

void unpremultiply(std::uint8_t* px, std::size_t pixelCount) {
  static const auto table = [] {
    std::array<std::uint8_t, 256 * 256> t{};
    for (int a = 1; a < 256; ++a)
      for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(a * 256 + c)] = static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
    return t;
  }();
  for (std::size_t i = 0; i < pixelCount; ++i, px += 4) {
    const unsigned a = px[3];
    // Opaque pixels are the same in both forms, and transparent ones have no colour to recover, so
    // their bytes stay as they are.
    if (a == 255 || a == 0) continue;
    const std::uint8_t* row = &table[a * 256];
    px[0] = row[px[0]];
    px[1] = row[px[1]];
    px[2] = row[px[2]];
  }
}

}  // namespace quvrel::engine
