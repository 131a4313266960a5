/*
 * Flattens a stack of layers into one tile, each later layer drawn over the earlier ones, with
 * colour already multiplied by alpha. Layers that are hidden, fully transparent or without a tile
 * are passed over.
 */
#include "marks/composite_source.h"

#include <algorithm>
#include <cstring>

namespace quvrel::engine {

int LayerStackComposite::width() const { return layers_.empty() ? 0 : layers_.front().surface->width(); }
int LayerStackComposite::height() const { return layers_.empty() ? 0 : layers_.front().surface->height(); }

bool LayerStackComposite::compositeTile(int tx, int ty, std::uint8_t* out) const {
  bool any = false;
  for (const Layer& layer : layers_) {
    if (!layer.visible || !layer.surface || layer.opacity <= 0.0f) continue;
    const std::uint8_t* src = layer.surface->tileForReading(tx, ty);
    if (!src) continue;
    // Running to 256 rather than 255 lets the shift by 8 leave a fully opaque layer's bytes
    // unchanged.
    const std::uint32_t op = std::uint32_t(std::clamp(layer.opacity, 0.0f, 1.0f) * 256.0f);
    // `out` is cleared only once a layer contributes, so on a false return its old contents
    // remain.
    if (!any) {
      std::memset(out, 0, kTileBytes);
      any = true;
    }
    for (int i = 0; i < kTileBytes; i += 4) {
      const std::uint32_t sa = (src[i + 3] * op) >> 8;
      if (!sa) continue;
      const std::uint32_t keep = 255 - sa;
      for (int k = 0; k < 4; ++k) {
        const std::uint32_t s = (src[i + k] * op) >> 8;
        out[i + k] = std::uint8_t(std::min<std::uint32_t>(255, s + (out[i + k] * keep + 127) / 255));
      }
    }
  }
  return any;
}

}  // namespace quvrel::engine
