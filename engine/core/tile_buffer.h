#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/paint_surface.h"

namespace quvrel::engine {

// The pixels of one layer tile. Tiles are shared between layers, duplicates and undo steps, and
// copied only when someone writes to a shared one.
struct TileBuffer {
  alignas(64) std::uint8_t px[kTileBytes];
};
using TilePtr = std::shared_ptr<TileBuffer>;

inline TilePtr newEmptyTile() {
  auto t = std::make_shared<TileBuffer>();
  std::memset(t->px, 0, kTileBytes);
  return t;
}

inline TilePtr copyTile(const TileBuffer& from) {
  auto t = std::make_shared<TileBuffer>();
  std::memcpy(t->px, from.px, kTileBytes);
  return t;
}

// Same pixels; an absent tile equals a fully transparent one.
bool sameTilePixels(const TileBuffer* a, const TileBuffer* b);
bool tileIsTransparent(const TileBuffer& t);

}  // namespace quvrel::engine
