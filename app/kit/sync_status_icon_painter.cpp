/*
 * Builds a small status glyph as one vector path and fills it in a single colour. Arcs and arrow
 * heads are made around the origin, merged, then rotated and moved to the middle of the given
 * size; a mark, if one applies, is added after the rotation. Nothing is cached, so each paint
 * builds the path again.
 */
#include "kit/sync_status_icon_painter.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>

#include <cmath>
#include <numbers>

namespace quvrel {

namespace {

constexpr double kPi = std::numbers::pi;
// Half a turn apart, so the arrows mirror each other through the centre. The first runs from −108°
// through 133.2° to 25.2°, which leaves 46.8° for its head before the second starts at 72°.
constexpr double kArcStarts[2] = {-0.6 * kPi, 0.4 * kPi};
constexpr double kSweep = 0.74 * kPi;

double radiusOf(double side) { return side / 2 - 2.4; }
double degrees(double radians) { return radians * 180 / kPi; }

}  // namespace

QPainterPath syncStatusArcs(double side) {
  const double g = radiusOf(side);
  const QRectF circle(-g, -g, 2 * g, 2 * g);
  QPainterPath path;
  for (const double start : kArcStarts) {
    // Angles here grow clockwise on screen (y down); Qt's arcs grow the other way.
    path.arcMoveTo(circle, -degrees(start));
    path.arcTo(circle, -degrees(start), -degrees(kSweep));
  }
  return path;
}

QPolygonF syncStatusArrowHead(double side, int arc) {
  const double g = radiusOf(side);
  const double t = kArcStarts[arc] + kSweep;
  // r points outward and tangent along the clockwise travel. The tip lies 3.4 past the arc's end
  // and the base 0.6 before it, so the head overlaps the stroke.
  const QPointF r(std::cos(t), std::sin(t)), tangent(-std::sin(t), std::cos(t));
  const QPointF end = g * r;
  return QPolygonF{end + 3.4 * tangent, end + 2.6 * r - 0.6 * tangent, end - 2.6 * r - 0.6 * tangent};
}

QPainterPath syncStatusIconShape(const SyncStatusIconPainter& icon, QSizeF size) {
  const double side = size.width();
  const auto stroked = [](const QPainterPath& path, double width) {
    QPainterPathStroker pen;
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen.createStroke(path);
  };
  QPainterPath arrows = stroked(syncStatusArcs(side), 1.7);
  for (int arc = 0; arc < 2; ++arc) {
    QPainterPath head;
    head.addPolygon(syncStatusArrowHead(side, arc));
    head.closeSubpath();
    arrows = arrows.united(head);
  }
  const QPointF c(size.width() / 2, size.height() / 2);
  QTransform turn;
  // Qt applies the later call first: points rotate about the origin, then move to the centre. A
  // turn of 0.25 is 90° clockwise on screen.
  turn.translate(c.x(), c.y());
  turn.rotate(icon.turn * 360);
  QPainterPath shape = turn.map(arrows);
  // The marks stay upright.
  if (icon.synced) {
    QPainterPath check;
    check.addPolygon(QPolygonF{c + QPointF(-2.9, 0.2), c + QPointF(-0.7, 2.4), c + QPointF(3.1, -2.4)});
    shape = shape.united(stroked(check, 1.6));
  } else if (icon.failed) {
    QPainterPath bar;
    bar.moveTo(c + QPointF(0, -2.6));
    bar.lineTo(c + QPointF(0, 0.9));
    QPainterPath dot;
    dot.addEllipse(c + QPointF(0, 3.1), 0.9, 0.9);
    shape = shape.united(stroked(bar, 1.7)).united(dot);
  }
  shape.setFillRule(Qt::WindingFill);
  return shape;
}

void SyncStatusIconPainter::paint(QPainter& p, QSizeF size) const {
  // One shape filled once, so that where strokes meet the ink is no darker than elsewhere.
  QColor ink = colour;
  ink.setAlphaF(std::clamp(colour.alphaF() * opacity, 0.0, 1.0));
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(syncStatusIconShape(*this, size), ink);
  p.restore();
}

}  // namespace quvrel
