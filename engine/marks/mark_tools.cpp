/*
 * Routes each marking gesture to the brush engine, the gradient tool or the flood fill, and bends
 * strokes, stamps and shapes to the drawing guide on the way. A begin call first closes the
 * gesture under way, so one tool at a time holds a layer. Stroke points pass through path_ before
 * they reach brushes_, while stamps and shapes send only a guided start and end. The current
 * gesture is asked of brushes_ and gradient_ rather than stored here, and drag calls that don't
 * match it return no tiles.
 */
#include "marks/mark_tools.h"

#include "brush/import/imported_brush_store.h"
#include "marks/eyedropper.h"

#include <algorithm>
#include <cmath>

namespace quvrel::engine {

MarkTools::MarkTools() { brushes_.setExternalBrushes(importedbrushes::importedBrushSource()); }

// Zero, negative and non-finite scales fall back to 1, as the scale multiplies the guide's
// distances in beginPath().
void MarkTools::setGuideScale(double s) { guideScale_ = std::isfinite(s) && s > 0 ? s : 1.0; }

void MarkTools::beginPath(float x, float y, float pressure) {
  // Both distances are turned from canvas to sheet pixels: at a scale of 2, the reach of 28
  // becomes 56 and the decision distance of 8 becomes 16.
  path_.begin(guide_, StrokePoint{x, y, pressure}, kRulerReach * guideScale_, kGuideDecision * guideScale_);
}

void MarkTools::endGestures() {
  switch (brushes_.gesture()) {
    // Goes through this class's endStroke() and not straight to brushes_, so the points path_
    // still holds are drawn before the stroke closes.
    case BrushEngine::Gesture::stroke: endStroke(); break;
    case BrushEngine::Gesture::stamp: brushes_.endStamp(); break;
    case BrushEngine::Gesture::shape: brushes_.endShape(); break;
    case BrushEngine::Gesture::none: break;
  }
  if (gradient_.active()) gradient_.commit();
}

bool MarkTools::beginStroke(PaintSurface& layer, bool locked, float x, float y, float pressure) {
  endGestures();
  beginPath(x, y, pressure);
  const StrokePoint& start = path_.start();
  // The stroke starts where the guide put the point, which may differ from the x and y passed in.
  return brushes_.beginStroke(layer, locked, start.x, start.y, pressure);
}

std::vector<TileIndex> MarkTools::strokeTo(float x, float y, float pressure) {
  if (brushes_.gesture() != BrushEngine::Gesture::stroke) return {};
  std::vector<TileIndex> dirty;
  for (const StrokePoint& p : path_.follow({x, y, pressure})) {
    // One input point may yield several guided points that touch the same tile; each tile is
    // reported once.
    for (const TileIndex& t : brushes_.strokeTo(p.x, p.y, p.pressure))
      if (std::find(dirty.begin(), dirty.end(), t) == dirty.end()) dirty.push_back(t);
  }
  return dirty;
}

std::vector<TileIndex> MarkTools::endStroke() {
  if (brushes_.gesture() != BrushEngine::Gesture::stroke) return {};
  for (const StrokePoint& p : path_.finish()) brushes_.strokeTo(p.x, p.y, p.pressure);
  return brushes_.endStroke();
}

bool MarkTools::beginStamp(PaintSurface& layer, bool locked) {
  endGestures();
  dragPathBegun_ = false;
  return brushes_.beginStamp(layer, locked);
}

std::vector<TileIndex> MarkTools::stampDrag(float x0, float y0, float x1, float y1) {
  if (brushes_.gesture() != BrushEngine::Gesture::stamp) return {};
  const auto [a, b] = guidedDrag(x0, y0, x1, y1);
  return brushes_.stampDrag(a.x, a.y, b.x, b.y);
}

bool MarkTools::beginShape(PaintSurface& layer, bool locked, std::string_view kind, const ShapeSettings& settings) {
  // A shape begun again mid-gesture (Shift pressed or released) carries on, on the same way.
  if (brushes_.gesture() != BrushEngine::Gesture::shape) {
    endGestures();
    dragPathBegun_ = false;
  }
  return brushes_.beginShape(layer, locked, kind, settings);
}

std::vector<TileIndex> MarkTools::shapeDrag(float x0, float y0, float x1, float y1) {
  if (brushes_.gesture() != BrushEngine::Gesture::shape) return {};
  const auto [a, b] = guidedDrag(x0, y0, x1, y1);
  return brushes_.shapeDrag(a.x, a.y, b.x, b.y);
}

std::pair<StrokePoint, StrokePoint> MarkTools::guidedDrag(float x0, float y0, float x1, float y1) {
  // Only the first drag after a begin sets the start. Later calls may pass another x0 and y0, but
  // the path keeps the start it has.
  if (!dragPathBegun_) {
    beginPath(x0, y0, 1);
    dragPathBegun_ = true;
  }
  return {path_.start(), path_.end({x1, y1, 1})};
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
