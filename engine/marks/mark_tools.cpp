#include "marks/mark_tools.h"

#include "marks/eyedropper.h"

namespace quvrel::engine {

void MarkTools::endGestures() {
  switch (brushes_.gesture()) {
    case BrushEngine::Gesture::stroke: brushes_.endStroke(); break;
    case BrushEngine::Gesture::stamp: brushes_.endStamp(); break;
    case BrushEngine::Gesture::shape: brushes_.endShape(); break;
    case BrushEngine::Gesture::none: break;
  }
  if (gradient_.active()) gradient_.commit();
}

bool MarkTools::beginStroke(PaintSurface& layer, bool locked, float x, float y, float pressure) {
  endGestures();
  return brushes_.beginStroke(layer, locked, x, y, pressure);
}

bool MarkTools::beginStamp(PaintSurface& layer, bool locked) {
  endGestures();
  return brushes_.beginStamp(layer, locked);
}

bool MarkTools::beginShape(PaintSurface& layer, bool locked, std::string_view kind, const ShapeSettings& settings) {
  // A shape begun again mid-gesture (Shift pressed or released) carries on.
  if (brushes_.gesture() != BrushEngine::Gesture::shape) endGestures();
  return brushes_.beginShape(layer, locked, kind, settings);
}

void MarkTools::beginGradient(PaintSurface& layer, bool locked) {
  endGestures();
  gradient_.begin(layer, locked);
}

FillResult MarkTools::fill(PaintSurface& layer, bool locked, const CompositeSource* sheet, float x, float y,
                           const FillSettings& settings) {
  endGestures();
  return floodFill(layer, locked, sheet, x, y, settings);
}

std::optional<std::uint32_t> MarkTools::pickColour(const CompositeSource& sheet, float x, float y) {
  return engine::pickColour(sheet, x, y);
}

std::vector<TileIndex> MarkTools::stopAll() {
  std::vector<TileIndex> dirty;
  switch (brushes_.gesture()) {
    case BrushEngine::Gesture::stroke: dirty = brushes_.stopStroke(); break;
    case BrushEngine::Gesture::stamp: dirty = brushes_.stopStamp(); break;
    case BrushEngine::Gesture::shape: dirty = brushes_.stopShape(); break;
    case BrushEngine::Gesture::none: break;
  }
  if (gradient_.active()) {
    for (const TileIndex& t : gradient_.stop()) dirty.push_back(t);
  }
  return dirty;
}

}  // namespace quvrel::engine
