#pragma once

#include <cmath>

#include "brush/brush_catalogue.h"
#include "brush/brush_engine.h"

namespace quvrel::engine {

// One stroke of the felt pen `size` px wide, `length` px long from (x, y) to the right, with a
// slight wave and full pressure: what the undo and save figures call "a stroke of a 300 px brush".
inline void drawBrushStroke(PaintSurface& layer, float x, float y, float length, float size) {
  BrushEngine brush;
  BrushSettings s = *brushDefaults("feutre");
  s.size = size;
  s.stabilizer = 0;
  brush.setBrush(s);
  brush.beginStroke(layer, false, x, y, 1.0f);
  for (int i = 1; i <= 60; ++i) {
    const float t = float(i) / 60;
    brush.strokeTo(x + length * t, y + 0.05f * length * std::sin(t * 6.283f), 1.0f);
  }
  brush.endStroke();
}

}  // namespace quvrel::engine
