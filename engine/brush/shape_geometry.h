#pragma once

#include <string_view>
#include <vector>

#include "brush/brush_catalogue.h"
#include "brush/stroke_smoother.h"
#include "brush/tool_settings.h"

namespace quvrel::engine {

// A path for the brush to follow; each point carries the pressure the brush gets there.
using Polyline = std::vector<StrokePoint>;

// The figure of a shape drag from (x0, y0) to (x1, y1), in sheet pixels: "ligne", "rectangle",
// "ellipse", "polygone", "focus" (lines closing in on the middle of the dragged box) or "vitesse"
// (speed lines along the drag). An unknown kind draws a straight line.
std::vector<Polyline> shapeFigure(std::string_view kind, const ShapeSettings& settings, float x0, float y0, float x1,
                                  float y1);

// The motif of a stamp brush in the dragged rectangle; a rectangle of no size gets a box of a
// size that suits the brush around the point.
std::vector<Polyline> stampFigure(StampKind kind, float brushSize, float x0, float y0, float x1, float y1);

}  // namespace quvrel::engine
