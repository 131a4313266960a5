#pragma once

#include <cstdint>
#include <vector>

#include "core/paint_surface.h"

namespace quvrel::engine {

// Read access to what the sheet shows: the composite of its visible layers, as premultiplied
// RGBA8 tiles like the layers' own. The eyedropper and the all-layers fill read through it; a
// session answers with its own compositing (blend modes, groups, masks).
class CompositeSource {
 public:
  virtual ~CompositeSource() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Writes tile (tx, ty) of the composite into `out` (kTileBytes); false where nothing is painted
  // (all transparent), in which case `out` may be left as it was.
  virtual bool compositeTile(int tx, int ty, std::uint8_t* out) const = 0;
};

// A stack of layers, bottom first, laid over each other with "over" at their opacity.
class LayerStackComposite : public CompositeSource {
 public:
  struct Layer {
    const PaintSurface* surface = nullptr;
    float opacity = 1.0f;
    bool visible = true;
  };
  explicit LayerStackComposite(std::vector<Layer> layers) : layers_(std::move(layers)) {}
  // One layer on its own, as the layer-only fill and eyedropper see it.
  explicit LayerStackComposite(const PaintSurface& layer) : layers_{{&layer, 1.0f, true}} {}

  int width() const override;
  int height() const override;
  bool compositeTile(int tx, int ty, std::uint8_t* out) const override;

 private:
  std::vector<Layer> layers_;
};

}  // namespace quvrel::engine
