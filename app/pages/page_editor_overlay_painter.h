#pragma once

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>

#include <optional>
#include <vector>

#include "pages/page_states.h"

namespace quvrel {

// The dashes of one margin edge: 4.5 long, one every 9 from the edge's first corner, the last cut
// at the edge's end, so that the pattern starts again at every corner.
std::vector<QLineF> marginEdgeDashes(QPointF from, QPointF to);
// The cut line through the whole page: from a − u × 2L to a + u × 2L (u the drag's direction, L
// the longer side of the area); none for a drag of a pixel or less.
std::optional<QLineF> cutLineThrough(QPointF start, QPointF end, QSizeF area);

// What the page editor draws over the page: the dashed margin frame, the selected panel with a
// square handle on each corner and a round one in the middle of each edge, and the feedback of a
// cut (the line across the page) or a draw (the rectangle). Page units map to pixels by
// origin + p × scale. It is rebuilt on every change of the editor and always repaints.
struct PageEditorOverlayPainter {
  QSizeF page{};  // millimetres
  double margin = 0;
  double scale = 1;
  QPointF origin{};
  std::optional<QPolygonF> selectedPanel{};  // in millimetres
  PageDrag mode = PageDrag::none;
  QPointF gestureStart{};
  QPointF gestureEnd{};
  QColor lineColour{};
  QColor handleColour{};
  QColor marginColour{};
  QColor surfaceColour{};

  bool operator==(const PageEditorOverlayPainter&) const = default;
  QPointF map(QPointF pagePoint) const { return origin + pagePoint * scale; }
  void paint(QPainter& painter, QSizeF size) const;
};

}  // namespace quvrel
