#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "brush/brush_engine.h"
#include "marks/drawing_guide.h"
#include "marks/composite_source.h"
#include "marks/flood_fill.h"
#include "marks/gradient_tool.h"

namespace quvrel::engine {

// Every marking tool of one drawing session behind one object, one call per engine function of the
// stroke and tool family: a session keeps one and passes it the current layer, its lock and, for
// the fill and the eyedropper, its composite. Points are sheet pixels. Only one gesture runs at a
// time: beginning one ends (keeps) whatever was under way. Strokes, stamps and shapes follow the
// sheet's drawing guide (see GuidedPath).
class MarkTools {
 public:
  // Brushes the catalogue lacks are the imported ones.
  MarkTools();

  BrushEngine& brushes() { return brushes_; }
  const BrushEngine& brushes() const { return brushes_; }

  // engineSetBrush, engineBrushCursorSize, engineIsStampBrush, engineSetHand, engineSetPenTilt,
  // engineSetSymmetry: see BrushEngine.
  bool setBrush(const BrushSettings& s) { return brushes_.setBrush(s); }
  float brushCursorSize() const { return brushes_.brushCursorSize(); }
  bool isStampBrush() const { return brushes_.isStampBrush(); }
  void setHand(const HandSettings& h) { brushes_.setHand(h); }
  void setPenTilt(float tilt, float orientation) { brushes_.setPenTilt(tilt, orientation); }
  void setSymmetry(int count) { brushes_.setSymmetry(count); }

  // The straight ruler, ellipse ruler or perspective that the marks follow.
  DrawingGuide& guide() { return guide_; }
  const DrawingGuide& guide() const { return guide_; }
  // Sheet pixels per canvas pixel: the guide's distances (how near a ruler a mark must start,
  // how far a perspective stroke goes before its way is chosen) are the same on screen at every
  // zoom. Taken by the next mark that begins.
  void setGuideScale(double sheetPixelsPerCanvasPixel);
  static constexpr double kRulerReach = 28;  // canvas pixels
  static constexpr double kGuideDecision = 8;

  bool beginStroke(PaintSurface& layer, bool locked, float x, float y, float pressure);
  std::vector<TileIndex> strokeTo(float x, float y, float pressure);
  std::vector<TileIndex> endStroke();
  std::vector<TileIndex> stopStroke() { return brushes_.stopStroke(); }

  bool beginStamp(PaintSurface& layer, bool locked);
  std::vector<TileIndex> stampDrag(float x0, float y0, float x1, float y1);
  std::vector<TileIndex> endStamp() { return brushes_.endStamp(); }
  std::vector<TileIndex> stopStamp() { return brushes_.stopStamp(); }

  bool beginShape(PaintSurface& layer, bool locked, std::string_view kind, const ShapeSettings& settings);
  std::vector<TileIndex> shapeDrag(float x0, float y0, float x1, float y1);
  std::vector<TileIndex> endShape() { return brushes_.endShape(); }
  std::vector<TileIndex> stopShape() { return brushes_.stopShape(); }

  // engineBeginGradient: throws MarkError ("layer is locked") on a locked layer.
  void beginGradient(PaintSurface& layer, bool locked);
  std::vector<TileIndex> gradientDrag(float x0, float y0, float x1, float y1, const GradientSettings& settings) {
    return gradient_.drag(x0, y0, x1, y1, settings);
  }
  // engineCommitPreview: keeps the gradient's preview; false when there was none.
  bool commitPreview() { return gradient_.commit(); }
  std::vector<TileIndex> stopGradient() { return gradient_.stop(); }

  // engineFill: throws MarkError on a locked layer; `sheet` is read when the settings look at all layers.
  FillResult fill(PaintSurface& layer, bool locked, const CompositeSource* sheet, float x, float y,
                  const FillSettings& settings);
  // enginePickColour: the colour seen at the point, none off the sheet.
  static std::optional<std::uint32_t> pickColour(const CompositeSource& sheet, float x, float y);

  // Whatever gesture is under way is abandoned and its layer put back (a cancelled pointer, a new session).
  std::vector<TileIndex> stopAll();
  // Whatever gesture is under way ends and keeps what it drew.
  void endGestures();

 private:
  void beginPath(float x, float y, float pressure);
  // The guided drag of a stamp or shape, from its start (taken at its first drag).
  std::pair<StrokePoint, StrokePoint> guidedDrag(float x0, float y0, float x1, float y1);

  BrushEngine brushes_;
  GradientTool gradient_;
  DrawingGuide guide_;
  GuidedPath path_;
  bool dragPathBegun_ = false;
  double guideScale_ = 1;
};

}  // namespace quvrel::engine
