#pragma once

// The records a drawing session answers with are the bridge's own (generated from the engine
// interface table), so that the engine and the wire share one definition of each.
//   ViewState: scale is the zoom; value2 the view's turn in degrees (−180, 180]; flag3 whether it
//     is shown mirrored; transform a, b, c, d, tx, ty maps sheet pixels to canvas pixels.
//   Tile: column and row in canvas tiles and straight RGBA8 pixels, always the full tile size.
//   RawImage: straight RGBA8 pixels, rows from the top, no padding.
#include "api/engine_records.h"

namespace quvrel::engine {

// A layer record with the values a fresh layer has.
inline LayerInfo defaultLayerInfo() {
  LayerInfo i;
  i.visible = true;
  i.opacity = 1.0f;
  i.blend = "normal";
  i.lineColour = 0xFF000000u;
  i.lineWidth = 6.0f;
  return i;
}

}  // namespace quvrel::engine
