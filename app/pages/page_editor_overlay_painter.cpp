/*
 * Draws the editing feedback over the page from values alone, without access to the editor's
 * state. paint() maps page millimetres to canvas pixels first and strokes afterwards, so line
 * widths, dashes and handles keep their pixel size at every scale. The two free functions work on
 * points that are already mapped.
 */
#include "pages/page_editor_overlay_painter.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quvrel {

namespace {

constexpr double kDash = 4.5;
constexpr double kDashPeriod = 9;
constexpr double kHandleRadius = 5;
constexpr double kHandleSquare = 10;

double lengthOf(QPointF v) { return std::hypot(v.x(), v.y()); }

}  // namespace

std::vector<QLineF> marginEdgeDashes(QPointF from, QPointF to) {
  std::vector<QLineF> dashes;
  const QPointF d = to - from;
  const double len = lengthOf(d);
  // Zero length would divide by zero below, and an infinite length would keep the loop from
  // ending. The negated test also turns away NaN.
  if (!(len > 0) || !std::isfinite(len)) return dashes;
  const QPointF u = d / len;
  // An edge of length 20 gives dashes at 0 to 4.5, 9 to 13.5 and 18 to 20, the last one shortened
  // by the min.
  for (double s = 0; s < len; s += kDashPeriod) dashes.emplace_back(from + u * s, from + u * std::min(s + kDash, len));
  return dashes;
}

std::optional<QLineF> cutLineThrough(QPointF start, QPointF end, QSizeF area) {
  const QPointF v = end - start;
  const double len = lengthOf(v);
  if (!(len > 1)) return std::nullopt;
  const QPointF u = v / len;
  // For an area of 800 by 600 the line runs 1600 each way, more than the diagonal of 1000, so from
  // a start inside the area both ends fall outside it.
  const double reach = 2 * std::max(area.width(), area.height());
  return QLineF(start - u * reach, start + u * reach);
}

void PageEditorOverlayPainter::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);

  // The margin frame, each edge dashed on its own.
  const QPointF corners[4] = {map({margin, margin}), map({page.width() - margin, margin}),
                              map({page.width() - margin, page.height() - margin}),
                              map({margin, page.height() - margin})};
  QColor marginInk = marginColour;
  marginInk.setAlphaF(0.35f);
  p.setPen(QPen(marginInk, 1));
  for (int k = 0; k < 4; ++k)
    for (const QLineF& dash : marginEdgeDashes(corners[k], corners[(k + 1) % 4])) p.drawLine(dash);

  if (selectedPanel && !selectedPanel->isEmpty()) {
    QPolygonF mapped;
    for (const QPointF& pt : *selectedPanel) mapped << map(pt);
    p.setPen(QPen(lineColour, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(mapped);
    const QPen handlePen(handleColour, 1.6);
    for (qsizetype i = 0; i < mapped.size(); ++i) {
      // The modulo closes the outline: with four corners, the last edge joins corner 3 to corner
      // 0.
      const QPointF middle = (mapped[i] + mapped[(i + 1) % mapped.size()]) / 2;
      p.setPen(Qt::NoPen);
      p.setBrush(surfaceColour);
      p.drawEllipse(middle, kHandleRadius, kHandleRadius);
      p.setPen(handlePen);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(middle, kHandleRadius, kHandleRadius);
    }
    // Squares come after the circles, so on a small panel where they overlap the corner handles
    // stay on top.
    for (const QPointF& corner : mapped) {
      const QRectF square(corner - QPointF(kHandleSquare / 2, kHandleSquare / 2), QSizeF(kHandleSquare, kHandleSquare));
      p.fillRect(square, surfaceColour);
      p.setPen(handlePen);
      p.drawRect(square);
    }
  }

  // Corner and edge drags need no feedback of their own, as the selected outline above already
  // follows the panel.
  if (mode == PageDrag::cut) {
    if (const auto line = cutLineThrough(map(gestureStart), map(gestureEnd), size)) {
      // The line reaches far past the page, so it is clipped to it; the inner save and restore
      // keep that clip to this line.
      p.save();
      p.setClipRect(QRectF(map({0, 0}), map({page.width(), page.height()})));
      p.setPen(QPen(lineColour, 2));
      p.drawLine(*line);
      p.restore();
    }
  } else if (mode == PageDrag::draw) {
    // A drag up or to the left gives a negative size: (50, 40) to (10, 20) becomes a rectangle at
    // (10, 20), 40 by 20.
    const QRectF drawn = QRectF(map(gestureStart), map(gestureEnd)).normalized();
    QColor fill = lineColour;
    fill.setAlphaF(0.18f);
    p.fillRect(drawn, fill);
    p.setPen(QPen(lineColour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(drawn);
  }
  p.restore();
}

}  // namespace quvrel
