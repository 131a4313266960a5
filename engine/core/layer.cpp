#include "core/layer.h"

#include <atomic>

namespace quvrel::engine {

bool sameTilePixels(const TileBuffer* a, const TileBuffer* b) {
  if (a == b) return true;
  if (!a) return tileIsTransparent(*b);
  if (!b) return tileIsTransparent(*a);
  return std::memcmp(a->px, b->px, kTileBytes) == 0;
}

bool tileIsTransparent(const TileBuffer& t) {
  // Premultiplied: a transparent pixel is all zero, so OR-ing whole words is enough.
  const auto* w = reinterpret_cast<const std::uint64_t*>(t.px);
  std::uint64_t acc = 0;
  for (int i = 0; i < kTileBytes / 8; ++i) acc |= w[i];
  return acc == 0;
}

Layer::Layer(std::uint32_t id, int width, int height)
    : id_(id),
      width_(width),
      height_(height),
      columns_((width + kTileSize - 1) / kTileSize),
      rows_((height + kTileSize - 1) / kTileSize),
      tiles_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)),
      recordedIn_(tiles_.size(), 0) {}

Layer::Layer(std::uint32_t id, const Layer& other)
    : id_(id),
      width_(other.width_),
      height_(other.height_),
      columns_(other.columns_),
      rows_(other.rows_),
      props_(other.props_),
      tiles_(other.tiles_),
      recordedIn_(tiles_.size(), 0),
      mask_(other.mask_ ? std::make_unique<Layer>(maskIdOf(id), *other.mask_) : nullptr),
      paintingMask_(other.paintingMask_) {}

void Layer::setEditSink(LayerEditSink* sink) {
  sink_ = sink;
  if (mask_) mask_->setEditSink(sink);
}

std::unique_ptr<Layer> Layer::swapMask(std::unique_ptr<Layer> mask) {
  std::swap(mask_, mask);
  if (mask_) mask_->setEditSink(sink_);
  if (mask) mask->setEditSink(nullptr);
  return mask;
}

void maskCoverage(const std::uint8_t* m, std::uint8_t* coverage) {
  constexpr int n = kTileSize * kTileSize;
  if (!m) {
    std::memset(coverage, 255, n);
    return;
  }
  // Over white, a premultiplied channel c of alpha a shows c + 255 − a; its brightness weighs
  // the channels as the eye does (weights summing to 256).
  for (int i = 0; i < n; ++i, m += 4) {
    const std::uint32_t back = 255u - m[3];
    coverage[i] = static_cast<std::uint8_t>((77u * (m[0] + back) + 150u * (m[1] + back) + 29u * (m[2] + back) + 128u) >> 8);
  }
}

void applyMaskTile(const std::uint8_t* tile, const std::uint8_t* maskTile, std::uint8_t* out) {
  if (!maskTile) {
    std::memcpy(out, tile, kTileBytes);
    return;
  }
  alignas(64) std::uint8_t coverage[kTileSize * kTileSize];
  maskCoverage(maskTile, coverage);
  for (int i = 0; i < kTileSize * kTileSize; ++i) {
    const std::uint32_t k = coverage[i];
    for (int c = 0; c < 4; ++c) {
      const std::uint32_t v = tile[i * 4 + c] * k + 128u;
      out[i * 4 + c] = static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
    }
  }
}

int Layer::paintedTileCount() const {
  int n = 0;
  for (const auto& t : tiles_) n += t ? 1 : 0;
  return n;
}

void Layer::handOver(int index) {
  if (!sink_) return;
  const std::uint32_t serial = sink_->editSerial();
  if (recordedIn_[static_cast<std::size_t>(index)] == serial) return;
  recordedIn_[static_cast<std::size_t>(index)] = serial;
  sink_->tileReplaced(*this, index, tiles_[static_cast<std::size_t>(index)]);
  sink_->layerTileDirty(index % columns_, index / columns_);
}

void Layer::replaceTile(int index, TilePtr t) {
  TilePtr& slot = tiles_[static_cast<std::size_t>(index)];
  if (slot == t) return;
  handOver(index);
  slot = std::move(t);
}

std::uint8_t* Layer::tileForWriting(int tx, int ty) {
  if (tx < 0 || ty < 0 || tx >= columns_ || ty >= rows_) return nullptr;
  const int index = ty * columns_ + tx;
  TilePtr& slot = tiles_[static_cast<std::size_t>(index)];
  handOver(index);
  // The step (or a duplicate layer) may hold the same tile: write into a private copy.
  if (!slot)
    slot = newEmptyTile();
  else if (slot.use_count() > 1)
    slot = copyTile(*slot);
  else
    // The last other holder may have been an export reading on another thread: its reads must
    // be over before these writes (the count's release pairs with this acquire).
    std::atomic_thread_fence(std::memory_order_acquire);
  return slot->px;
}

const std::uint8_t* Layer::tileForReading(int tx, int ty) const {
  if (tx < 0 || ty < 0 || tx >= columns_ || ty >= rows_) return nullptr;
  const TilePtr& t = tiles_[static_cast<std::size_t>(ty * columns_ + tx)];
  return t ? t->px : nullptr;
}

void Layer::markDirty(int tx, int ty) {
  if (sink_ && tx >= 0 && ty >= 0 && tx < columns_ && ty < rows_) sink_->layerTileDirty(tx, ty);
}

}  // namespace quvrel::engine
