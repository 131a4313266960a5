#pragma once

#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace quvrel {

class LiveSheetSource;
class SheetMiniature;

// The longest side of the sheet on the minimap, in pixels.
inline constexpr double kMinimapSide = 150;

// Map pixels per sheet pixel: 150 over the sheet's longest side; 0 for a sheet without a size.
double minimapScale(QSize sheet);
// The map's size for a sheet; 0 × 0 for a sheet without a size.
QSizeF minimapSize(QSize sheet);
// The sheet point under a point of the map; none on a map without a scale.
std::optional<QPointF> minimapSheetPoint(QPointF onMap, double scale);
// The view's outline on the map: the closed path through the complete (x, y) pairs of the
// engine's outline, scaled; empty for fewer than four corners.
QPainterPath viewOutlinePath(const QList<float>& outline, double scale);

// The minimap's picture: white, the sheet scaled by `scale`, and the outline of the part the
// canvas shows (from the engine, for the canvas's size) stroked light and then in the accent. A
// value: a new one that compares unequal repaints.
struct MinimapPainter {
  const LiveSheetSource* sheet = nullptr;
  SheetMiniature* miniature = nullptr;  // where the sheet is drawn from; not compared
  int revision = 0;                     // the editor's canvasRevision: the sheet or the view changed
  double scale = 0;
  QSizeF viewSize;
  QList<float> outline;  // x0, y0, x1, y1 … in sheet pixels

  bool operator==(const MinimapPainter& other) const;
  // Nothing at all on a map without a scale (a sheet whose size is not known yet).
  void paint(QPainter& p, QSizeF size) const;
};

}  // namespace quvrel
