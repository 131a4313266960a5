#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <map>
#include <utility>
#include <vector>

#include "core/drawing_session.h"
#include "core/engine_errors.h"
#include "core/paint_surface.h"

namespace quvrel::engine::test {

// Premultiplied RGBA8 as one word, bytes R, G, B, A from the low end.
constexpr std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return r | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16) | (std::uint32_t{a} << 24);
}

// Paints a rectangle of one premultiplied colour through the surface, as mark-making code does:
// tile for writing, then mark dirty.
inline void fillRect(PaintSurface& s, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  for (int ty = y0 / kTileSize; ty <= (y1 - 1) / kTileSize; ++ty)
    for (int tx = x0 / kTileSize; tx <= (x1 - 1) / kTileSize; ++tx) {
      std::uint8_t* t = s.tileForWriting(tx, ty);
      if (!t) continue;
      for (int y = std::max(y0, ty * kTileSize); y < std::min(y1, (ty + 1) * kTileSize); ++y)
        for (int x = std::max(x0, tx * kTileSize); x < std::min(x1, (tx + 1) * kTileSize); ++x) {
          std::uint8_t* p = t + ((y % kTileSize) * kTileSize + x % kTileSize) * 4;
          for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(colour >> (8 * c));
        }
      s.markDirty(tx, ty);
    }
}

inline std::uint32_t pixelOf(const PaintSurface& s, int x, int y) {
  const std::uint8_t* t = s.tileForReading(x / kTileSize, y / kTileSize);
  if (!t) return 0;
  const std::uint8_t* p = t + ((y % kTileSize) * kTileSize + x % kTileSize) * 4;
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// The message an action fails with, or "(no failure)".
inline std::string failureOf(const std::function<void()>& act) {
  try {
    act();
  } catch (const EngineError& e) {
    return e.what();
  }
  return "(no failure)";
}

// Every tile's bytes of every layer, keyed by layer id and tile index, to compare states exactly.
using Snapshot = std::map<std::pair<std::uint32_t, int>, std::vector<std::uint8_t>>;

inline Snapshot snapshot(const DrawingSession& s) {
  Snapshot out;
  for (const auto& l : s.layers())
    for (int i = 0; i < l->tileCount(); ++i)
      if (l->tile(i)) out[{l->id(), i}] = std::vector<std::uint8_t>(l->tile(i)->px, l->tile(i)->px + kTileBytes);
  return out;
}

}  // namespace quvrel::engine::test
