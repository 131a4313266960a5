#pragma once

#include <vector>

#include "brush/stroke_buffer.h"
#include "brush/tool_settings.h"

namespace quvrel::engine {

// The gradient gesture: each drag lays a fresh preview of the gradient over the layer as it was
// before the gesture (inside the selection; on the drawing only, when its alpha is locked);
// commit keeps the last preview, stop puts the layer back.
class GradientTool {
 public:
  // Throws MarkError on a locked layer.
  void begin(PaintSurface& layer, bool locked);
  bool active() const { return buffer_.active(); }
  // From the colour at (x0, y0) to the end at (x1, y1): along the line, or in circles about the start.
  std::vector<TileIndex> drag(float x0, float y0, float x1, float y1, const GradientSettings& settings);
  // Keeps the preview; false when there was nothing to keep.
  bool commit();
  std::vector<TileIndex> stop();

 private:
  StrokeBuffer buffer_;
  bool drawn_ = false;
};

}  // namespace quvrel::engine
