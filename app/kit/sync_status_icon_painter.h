#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <QSizeF>

class QPainter;

namespace quvrel {

// The two circling arrows of the sync status, centred on the origin before the turn: arcs of
// radius side / 2 − 2.4 from −0.6π and 0.4π, 0.74π each clockwise on screen, and their heads.
QPainterPath syncStatusArcs(double side);
QPolygonF syncStatusArrowHead(double side, int arc);

// The cloud sync status: the arrows, turned by `turn` (in turns) while syncing, and upright over
// them a check mark when synced, else an exclamation mark when failed. Everything is drawn in the
// colour with its alpha times `opacity`.
struct SyncStatusIconPainter {
  QColor colour;
  double turn = 0;
  double opacity = 1;
  bool synced = false;
  bool failed = false;
  bool operator==(const SyncStatusIconPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;

  static constexpr double kSide = 19;
};

// Everything the icon inks, as one area: the turned arrows with their heads and the mark.
QPainterPath syncStatusIconShape(const SyncStatusIconPainter& icon, QSizeF size);

}  // namespace quvrel
