#pragma once

#include <cstdint>
#include <vector>

#include "core/blend_mode.h"
#include "core/layer.h"

namespace quvrel::engine {

// One layer as the compositor sees it, bottom to top. A clipping layer paints only where the
// nearest non-clipping layer below it (its base) has pixels, and its base and the clipped layers
// are mixed apart before they meet the backdrop.
struct CompositeLayer {
  const Layer* layer = nullptr;
  BlendMode blend = BlendMode::Normal;
  float opacity = 1.0f;
  bool clipping = false;
  bool shown = true;
  // The layer's mask (layer->mask()) takes effect: its pixels show as the mask lets them.
  bool masked = false;
};

// The pixels of layer tile `index` as the composite takes them: the layer's own, or weighed by
// its mask into `scratch` (kTileBytes) when it is masked there. nullptr where the layer has none.
const std::uint8_t* compositeTilePixels(const CompositeLayer& layer, int index, std::uint8_t* scratch);

// Composites the tiles of `layers` over the area (x, y, w, h) of the sheet into `out`
// (premultiplied RGBA8, `outStride` bytes per row). x and y are multiples of kTileSize; the
// area may run past the sheet, where the result is transparent. `out` need not be cleared.
void compositeArea(const std::vector<CompositeLayer>& layers, int x, int y, int w, int h, std::uint8_t* out,
                   int outStride);

// Blends `n` premultiplied pixels of `src` over `dst` (both RGBA8) with a mode and an opacity
// (0–1). With `atop`, the result keeps the alpha of `dst` (how clipped layers paint).
void blendPixels(std::uint8_t* dst, const std::uint8_t* src, int n, BlendMode mode, float opacity, bool atop);

// Premultiplied RGBA8 to straight RGBA8, in place.
void unpremultiply(std::uint8_t* px, std::size_t pixelCount);

}  // namespace quvrel::engine
