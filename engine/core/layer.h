#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/blend_mode.h"
#include "core/kept_lines.h"
#include "core/paint_surface.h"
#include "core/tile_buffer.h"

namespace quvrel::engine {

class Layer;

// What a layer tells its drawing session about writes, so that the open edit step keeps the
// tiles it replaces and the canvas learns which tiles to fetch again.
class LayerEditSink {
 public:
  virtual ~LayerEditSink() = default;
  // Serial of the open edit step; a write in a new serial must first hand over the old tile.
  virtual std::uint32_t editSerial() = 0;
  // Tile `index` of `layer` is about to be replaced; `old` is what the step must keep.
  virtual void tileReplaced(Layer& layer, int index, TilePtr old) = 0;
  virtual void layerTileDirty(int tx, int ty) = 0;
  // The selection's coverage of tile (tx, ty), which painting honours; nullptr without one.
  virtual const std::uint8_t* selectionTile(int tx, int ty) const = 0;
};

// Everything about a layer but its pixels.
struct LayerProps {
  std::string name;
  bool visible = true;
  float opacity = 1.0f;
  BlendMode blend = BlendMode::Normal;
  bool alphaLocked = false;
  bool locked = false;
  bool clipping = false;
  bool sketch = false;
  bool lines = false;
  std::uint32_t lineColour = 0xFF000000u;
  float lineWidth = 6.0f;
  std::uint32_t lineCount = 0;  // of kept: what a project file stores of it
  std::uint32_t group = 0;
  // The mask, when the layer has one, takes effect in the composite.
  bool maskShown = true;
  // While `lines` is on: what a redraw of the lines starts from and makes again.
  std::shared_ptr<const KeptLines> kept;

  bool operator==(const LayerProps&) const = default;
};

// A layer's mask is itself a layer of the same size, painted like any other, whose id is its
// owner's with this bit set: history names its tiles by that id. What the mask shows of the
// layer is the brightness of its pixels laid over white, so an untouched mask shows everything,
// black paint hides and erasing the mask brings the layer back.
inline constexpr std::uint32_t kMaskIdBit = 0x80000000u;
inline constexpr std::uint32_t maskIdOf(std::uint32_t layerId) { return layerId | kMaskIdBit; }
inline constexpr bool isMaskId(std::uint32_t id) { return (id & kMaskIdBit) != 0; }

// One layer: a sparse grid of kTileSize tiles, absent where nothing is painted.
class Layer final : public PaintSurface {
 public:
  Layer(std::uint32_t id, int width, int height);
  // A copy that shares every tile with `other` (its mask's too) until one side writes.
  Layer(std::uint32_t id, const Layer& other);

  std::uint32_t id() const { return id_; }
  LayerProps& props() { return props_; }
  const LayerProps& props() const { return props_; }
  bool editable() const { return props_.visible && !props_.locked; }

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int tileCount() const { return columns_ * rows_; }
  const TilePtr& tile(int index) const { return tiles_[static_cast<std::size_t>(index)]; }
  // Puts a tile in place without recording it (history and merges record on their own).
  void setTile(int index, TilePtr t) { tiles_[static_cast<std::size_t>(index)] = std::move(t); }
  // Puts a tile in place as a write does: the edit step keeps the one it replaces.
  void replaceTile(int index, TilePtr t);
  // Count of painted (allocated) tiles.
  int paintedTileCount() const;

  // The sink reaches the mask too.
  void setEditSink(LayerEditSink* sink);

  // The mask (nullptr: none). Swapping one in or out is the history's business; the mask takes
  // the layer's sink.
  Layer* mask() { return mask_.get(); }
  const Layer* mask() const { return mask_.get(); }
  std::unique_ptr<Layer> swapMask(std::unique_ptr<Layer> mask);
  // A fresh, empty mask for this layer (everything shows).
  std::unique_ptr<Layer> newMask() const { return std::make_unique<Layer>(maskIdOf(id_), width_, height_); }
  // Strokes go to the mask rather than to the pixels. Not part of the drawing: no history.
  bool paintingMask() const { return paintingMask_ && mask_; }
  void setPaintingMask(bool on) { paintingMask_ = on; }

  // PaintSurface
  int width() const override { return width_; }
  int height() const override { return height_; }
  std::uint8_t* tileForWriting(int tx, int ty) override;
  const std::uint8_t* tileForReading(int tx, int ty) const override;
  void markDirty(int tx, int ty) override;
  bool alphaLocked() const override { return props_.alphaLocked; }
  const std::uint8_t* selectionTile(int tx, int ty) const override {
    return sink_ ? sink_->selectionTile(tx, ty) : nullptr;
  }

 private:
  // Hands the tile at index over to the sink once per edit serial, before it changes.
  void handOver(int index);

  std::uint32_t id_;
  int width_;
  int height_;
  int columns_;
  int rows_;
  LayerProps props_;
  std::vector<TilePtr> tiles_;
  // Edit serial in which each tile was last handed over to the sink.
  std::vector<std::uint32_t> recordedIn_;
  LayerEditSink* sink_ = nullptr;
  std::unique_ptr<Layer> mask_;
  bool paintingMask_ = false;
};

// How much of the layer a mask tile lets through at each pixel (0–255, kTileSize² values): the
// brightness of the mask's premultiplied pixels laid over white. A null tile lets all through.
void maskCoverage(const std::uint8_t* maskTile, std::uint8_t* coverage);
// The layer tile as its mask shows it: every premultiplied channel weighed by the coverage.
// `maskTile` null copies the tile as it is.
void applyMaskTile(const std::uint8_t* layerTile, const std::uint8_t* maskTile, std::uint8_t* out);

}  // namespace quvrel::engine
