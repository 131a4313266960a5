#pragma once

// For tests over the engine's own code: paint straight into a session's current layer, one
// undo step each.

#include <cstdint>
#include <cstring>

#include "core/drawing_session.h"

namespace quvrel::engine::test {

// Fills a rectangle of the current layer with one premultiplied RGBA word.
inline void paintRect(DrawingSession& s, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  s.beginEdit();
  PaintSurface* p = s.currentSurface();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint8_t* t = p->tileForWriting(x / kTileSize, y / kTileSize);
      std::memcpy(t + ((y % kTileSize) * kTileSize + x % kTileSize) * 4, &colour, 4);
      p->markDirty(x / kTileSize, y / kTileSize);
    }
  s.endEdit();
}

}  // namespace quvrel::engine::test
