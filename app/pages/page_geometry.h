#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QSizeF>

#include <optional>
#include <vector>

#include "core/panel_outline.h"

// The geometry of the page screens, as pure functions: fitting a page into a canvas, finding the
// panel under a point, reaching a panel's handles, and shaping a drawn panel or a cut. Page points
// are millimetres from the page's top-left corner (y downwards); canvas points are pixels.
namespace quvrel {

// Room kept round the page in the page editor's canvas, and the band of the hint line below it.
inline constexpr double kPageFitMargin = 36;
inline constexpr double kPageHintBand = 30;

// Pixels per page millimetre and the canvas position of the page's top-left corner. A canvas of
// 72 × 102 or less, or a page without area, has no fit: nothing but the hint is drawn then and
// presses are ignored.
struct PageFit {
  double scale = 0;
  QPointF origin{};
  bool valid() const;
  QPointF toPage(QPointF canvas) const { return (canvas - origin) / scale; }
  QPointF toCanvas(QPointF page) const { return origin + page * scale; }
  QPolygonF toCanvas(const QPolygonF& page) const;
  bool operator==(const PageFit&) const = default;
};
PageFit fitPage(QSizeF canvas, QSizeF pageMm);

// The topmost panel (the last in the list) whose outline contains the page point.
std::optional<int> panelIndexAtPoint(const std::vector<QPolygonF>& outlines, QPointF p);

// A drag made square: both components take the larger length, keeping their signs; a zero
// component stays zero.
QPointF constrainToSquare(QPointF start, QPointF p);
// A drag turned to the nearest multiple of 45° (halves away from zero), keeping its length.
QPointF snapAngle45(QPointF start, QPointF p);
// The unit normal of edge i (vertex i to the next, wrapping), pointing away from the mean of the
// vertices; (0, 0) for an edge of no length.
QPointF edgeOutwardNormal(const QPolygonF& outline, int i);
double distanceToSegment(QPointF p, QPointF a, QPointF b);
double offsetLength(QPointF v);
double dotProduct(QPointF a, QPointF b);

// A handle of the selected panel within reach of the pointer (in canvas pixels): corners within
// 10 first, then edges within 8, lower indexes first.
inline constexpr double kCornerReach = 10;
inline constexpr double kEdgeReach = 8;
struct PanelHandle {
  enum class Kind { corner, edge };
  Kind kind = Kind::corner;
  int index = 0;
  bool operator==(const PanelHandle&) const = default;
};
std::optional<PanelHandle> panelHandleAt(const QPolygonF& canvasOutline, QPointF canvasPoint);

// The corners of the panel a draw drag makes: the rectangle spanned by the two points, clamped
// to the page, in the order (left, top), (right, top), (right, bottom), (left, bottom). None unless
// one side reaches 1 mm and neither is empty.
std::optional<QPolygonF> drawnPanelCorners(QPointF start, QPointF end, QSizeF pageMm);

// A cut acts once the drag is 2 mm long; it cuts the topmost panel under its middle, else the one
// under its start.
inline constexpr double kMinCutLength = 2;
inline bool cutLongEnough(QPointF start, QPointF end) { return offsetLength(end - start) >= kMinCutLength; }
std::optional<int> panelToCut(const std::vector<QPolygonF>& outlines, QPointF start, QPointF end);

}  // namespace quvrel
