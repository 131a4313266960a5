#pragma once

#include <cstddef>
#include <vector>

#include "brush/stroke_smoother.h"
#include "core/sheet_view.h"

namespace quvrel::engine {

// The drawing guide of one sheet, in sheet pixels: a straight ruler through two points, an
// ellipse ruler in the box of two corners, or a perspective of vanishing points (with vertical
// lines when asked). One guide at a time; placing one replaces the other.
class DrawingGuide {
 public:
  enum class Kind { none, straight, ellipse, perspective };
  static constexpr std::size_t kMaxVanishingPoints = 16;
  static constexpr int kEllipseSegments = 96;

  Kind kind() const { return kind_; }
  void clear() { *this = DrawingGuide(); }
  void placeStraight(PointF a, PointF b);
  void placeEllipse(PointF corner, PointF opposite);
  // Points as x, y in turn: an odd last value and pairs that are not finite numbers are left
  // out, and at most kMaxVanishingPoints are kept.
  void setPerspective(const std::vector<float>& values, bool verticals);

  bool verticals() const { return verticals_; }
  const std::vector<PointF>& vanishingPoints() const { return points_; }
  // The vanishing points as x, y in turn; none unless the guide is a perspective.
  std::vector<float> vanishingPointValues() const;

  // Whether a ruler is placed with some extent (a straight ruler's two points apart, an
  // ellipse at least a pixel across each way); a point-sized one guides nothing.
  bool hasRuler() const;
  // The ruler as it is drawn over the sheet: the straight ruler from edge to edge of a sheet of
  // the given size (its two points when the line misses the sheet), the ellipse as a closed
  // line of kEllipseSegments pieces; nothing for a perspective or a ruler without extent.
  std::vector<PointF> outline(double sheetWidth, double sheetHeight) const;
  // The point of the ruler a point is drawn at: its foot on the straight ruler, or where the
  // ray from the ellipse's centre through it meets the ellipse.
  PointF onRuler(PointF p) const;
  double distanceToRuler(PointF p) const;

 private:
  Kind kind_ = Kind::none;
  PointF a_, b_;         // straight: two points of the line; ellipse: the centre and the radii
  std::vector<PointF> points_;
  bool verticals_ = false;
};

// How one gesture follows the guide. A straight or ellipse ruler takes a gesture that starts
// within `near` sheet pixels of it, and every point of it then lies on the ruler. A perspective
// takes every gesture: its first movement of at least `decide` pixels chooses, among the lines
// through the start toward each vanishing point (and the vertical, when asked), the one closest
// in direction, and the gesture runs along it; until then its points are held.
class GuidedPath {
 public:
  void begin(const DrawingGuide& guide, const StrokePoint& start, double near, double decide);
  // The first point as drawn.
  const StrokePoint& start() const { return start_; }
  // The points to draw for one more sample of a stroke: none while the way is undecided, then
  // the held ones with it.
  std::vector<StrokePoint> follow(const StrokePoint& p);
  // What is still held when the gesture ends, as it came.
  std::vector<StrokePoint> finish();
  // The end of a shape's or stamp's drag from the start; undecided, it is taken as it is.
  StrokePoint end(const StrokePoint& p);
  // Whether the gesture runs along the guide (a ruler, or a chosen perspective line).
  bool following() const { return mode_ == Mode::ruler || mode_ == Mode::line; }

 private:
  enum class Mode { free, ruler, undecided, line };
  bool decide(const StrokePoint& p);
  StrokePoint onLine(const StrokePoint& p) const;

  DrawingGuide guide_;
  Mode mode_ = Mode::free;
  StrokePoint start_{};
  PointF direction_{1, 0};
  double decide_ = 0;
  std::vector<StrokePoint> held_;
};

}  // namespace quvrel::engine
