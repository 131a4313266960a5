#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brush/brush_catalogue.h"
#include "brush/dab_renderer.h"
#include "brush/random.h"
#include "brush/screentone.h"
#include "brush/shape_geometry.h"
#include "brush/stroke_buffer.h"
#include "brush/stroke_smoother.h"
#include "brush/tip_image.h"
#include "brush/tool_settings.h"
#include "core/paint_surface.h"

namespace quvrel::engine {

// The brush engine of one drawing: the current brush, the hand settings, pen tilt and symmetry,
// and the marks made with the brush (strokes, stamps and shapes), one gesture at a time.
//
// Coordinates are sheet pixels: the session maps the canvas's points through its view before
// calling. Every step paints only the given layer, through its PaintSurface, and returns the tiles
// it changed (also reported with markDirty). A begin call is refused (false) on a locked layer; a
// session passes `locked` for a layer that must not be painted (locked, or hidden if it so decides).
// A gesture's begin, steps and end make one mark; the session turns it into one undo step from the
// tiles it changed. Stopping a gesture (a pointer that was cancelled) puts the layer back as it was.
class BrushEngine {
 public:
  BrushEngine();

  // The current brush. An id that is neither built in nor known to the external source is
  // kept, drawn with the plain round brush, and answered with false.
  bool setBrush(const BrushSettings& settings);
  const BrushSettings& brush() const { return settings_; }
  void setHand(const HandSettings& hand);
  const HandSettings& hand() const { return hand_; }
  // Tilt 0 (upright) to 1 (flat), orientation in radians; sent before every pointer step.
  void setPenTilt(float tilt, float orientation);
  // 0 off, 1 mirrored about the sheet's vertical middle, n copies in a rosette about its centre.
  void setSymmetry(int count);
  int symmetry() const { return symmetry_; }
  // Where brushes with ids the catalogue lacks ("imp:…") are looked up.
  void setExternalBrushes(ExternalBrushSource source);

  // Diameter of the current brush at full pressure, in sheet pixels (the cursor scales it by the view).
  float brushCursorSize() const;
  bool isStampBrush() const;
  // Pen pressure through the hand's floor, ceiling and firmness.
  float mapPressure(float penPressure) const;

  bool beginStroke(PaintSurface& layer, bool locked, float x, float y, float pressure);
  std::vector<TileIndex> strokeTo(float x, float y, float pressure);
  std::vector<TileIndex> endStroke();
  std::vector<TileIndex> stopStroke();

  bool beginStamp(PaintSurface& layer, bool locked);
  std::vector<TileIndex> stampDrag(float x0, float y0, float x1, float y1);
  std::vector<TileIndex> endStamp();
  std::vector<TileIndex> stopStamp();

  // Beginning again while a shape is under way (Shift pressed or released) keeps the mark and
  // takes the new kind and settings at the next drag.
  bool beginShape(PaintSurface& layer, bool locked, std::string_view kind, const ShapeSettings& settings);
  std::vector<TileIndex> shapeDrag(float x0, float y0, float x1, float y1);
  std::vector<TileIndex> endShape();
  std::vector<TileIndex> stopShape();

  enum class Gesture { none, stroke, stamp, shape };
  Gesture gesture() const { return gesture_; }

  // The paths of the last stroke or shape that was kept, as the brush followed them (smoothed,
  // pressures through the hand's curve), with the brush and symmetry that drew them; handed out
  // once. None after a stamp, a stopped gesture, or once taken.
  struct FinishedMark {
    std::vector<Polyline> paths;
    BrushSettings brush;
    int symmetry = 0;
    DabBlend blend = DabBlend::normal;
    bool toned = false;  // the brush cut its stroke into a screentone
  };
  std::optional<FinishedMark> takeFinishedMark();
  // Draws the paths again with the current brush as one mark, exactly as given: no smoothing and
  // the pressures as they are. Answers the tiles it changed.
  std::vector<TileIndex> replay(PaintSurface& layer, const std::vector<Polyline>& paths);
  // Dabs rendered since the engine was made, symmetry copies included (for measurements).
  std::uint64_t dabsRendered() const { return dabs_; }

 private:
  struct Resolved {
    BrushStyle style;
    std::shared_ptr<const TipImage> tip;
    bool stamp = false;
  };
  void resolveBrush();
  bool beginMark(PaintSurface& layer, bool locked, Gesture g);
  std::vector<TileIndex> finishMark(bool keep);
  std::vector<TileIndex> finishGesture(Gesture g, bool keep);
  std::vector<TileIndex> flush();
  void startPath(const StrokePoint& p);
  void pathTo(const StrokePoint& p);
  void polyline(const Polyline& line);
  void placeDab(const StrokePoint& p, float direction);
  void paintDab(const Dab& dab, const DabShape& shape);
  std::vector<TileIndex> redraw(const std::function<void()>& paint);
  DabShape dabShape() const;
  const TipImage* tip() const;

  BrushSettings settings_ = defaultBrushSettings();
  std::optional<BrushSettings> pending_;
  Resolved brush_;
  ExternalBrushSource external_;
  HandSettings hand_ = defaultHandSettings();
  float tilt_ = 0, orientation_ = 0;
  int symmetry_ = 0;

  Gesture gesture_ = Gesture::none;
  StrokeBuffer buffer_;
  DabRenderer renderer_;
  StrokeSmoother smoother_;
  CoverageStyle coverage_;
  std::unique_ptr<Screentone> tone_;
  Random random_;
  std::uint32_t marks_ = 0, markSeed_ = 0;

  // Dab placement along the path.
  StrokePoint last_{};
  float untilNextDab_ = 0;
  float travelled_ = 0;
  float direction_ = 0;
  bool haveDirection_ = false;
  bool firstDabPending_ = false;
  std::array<std::array<float, 4>, 12> carried_{};

  std::uint64_t dabs_ = 0;
  std::vector<Polyline> markPaths_;  // what the mark under way followed
  std::optional<FinishedMark> finished_;
  std::string shapeKind_;
  ShapeSettings shapeSettings_ = defaultShapeSettings();
};

}  // namespace quvrel::engine
