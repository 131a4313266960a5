#pragma once

#include <vector>

#include "brush/stroke_buffer.h"
#include "brush/tool_settings.h"
#include "marks/composite_source.h"

namespace quvrel::engine {

struct FillResult {
  bool filled = false;               // some pixel of the layer changed
  std::vector<TileIndex> dirty;      // the tiles that changed (also reported with markDirty)
};

// The paint bucket at sheet point (x, y). The area is the pixels connected to the point whose
// colour lies within the tolerance of the point's colour, read from `sheet` when the settings look
// at all layers (the layer itself otherwise). Gap closing treats openings up to `gap` pixels wide in
// the outline as closed. The colour (cut into the screentone, if any) goes on top inside the area
// and behind the outline's first pixel, so antialiased lines drawn anywhere leave no pale fringe.
// Throws MarkError on a locked layer.
FillResult floodFill(PaintSurface& layer, bool locked, const CompositeSource* sheet, float x, float y,
                     const FillSettings& settings);

}  // namespace quvrel::engine
