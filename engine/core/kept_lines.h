#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/session_records.h"
#include "core/tile_buffer.h"

namespace quvrel::engine {

// A point of a kept path in sheet pixels, with the pressure the brush had there (after the hand's
// pressure curve), so that a redraw follows the line exactly as it was drawn.
struct KeptPoint {
  float x = 0, y = 0;
  float pressure = 1;
};
using KeptPath = std::vector<KeptPoint>;

// One change of a layer that keeps its lines, in the order they were made. A line (a stroke or
// a shape drawn with a painting brush) is drawn again in the layer's line colour and width; an
// erasing mark is made again with the brush that made it; any other change of the layer's pixels
// (a fill, a paste, a merge, a smudge) comes back as the pixels it changed.
struct KeptMark {
  enum class Kind { line, erase, pixels };
  struct ChangedTile {
    int index = 0;
    TilePtr before;  // absent: transparent
    TilePtr after;
  };
  Kind kind = Kind::line;
  std::vector<KeptPath> paths;  // line and erase
  int symmetry = 0;             // the symmetry the mark was drawn with
  BrushSettings brush;          // erase: the brush that made it
  std::vector<ChangedTile> tiles;  // pixels
};

// What a layer keeps while it keeps its lines: its pixels when it began to (shared with the
// layer, copy-on-write), then every change since. Never changed once made: a change makes a new
// value, so that undo can hold the old one.
struct KeptLines {
  std::vector<TilePtr> base;
  std::vector<std::shared_ptr<const KeptMark>> marks;

  std::uint32_t lineCount() const {
    std::uint32_t n = 0;
    for (const auto& m : marks) n += m->kind == KeptMark::Kind::line ? 1 : 0;
    return n;
  }
};

}  // namespace quvrel::engine
