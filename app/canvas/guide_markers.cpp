/*
 * Places the perspective's points on the canvas, finds the one under a position, and draws these
 * points and the ruler's outline. The two bounds functions must cover all that the two paint
 * functions draw, so a wider pen or a larger radius in one needs a matching change in the other.
 */
#include "canvas/guide_markers.h"

#include <QPainterPath>

#include "canvas/sheet_backdrop_painter.h"
#include "kit/app_palette.h"
#include "kit/theme.h"

namespace quvrel {

std::vector<QPointF> vanishingPointsOnCanvas(const QList<QPointF>& sheetPoints, const std::vector<float>& view) {
  std::vector<QPointF> out;
  const std::optional<QTransform> t = viewTransformOf(view);
  if (!t) return out;
  // Order and count are kept, so an index found among the canvas points also fits the sheet
  // points.
  for (const QPointF& p : sheetPoints) out.push_back(t->map(p));
  return out;
}

std::optional<int> vanishingPointNear(const std::vector<QPointF>& canvasPoints, QPointF position) {
  for (std::size_t i = 0; i < canvasPoints.size(); ++i) {
    const QPointF d = canvasPoints[i] - position;
    // The first hit wins, not the nearest: with points 20 and 5 pixels away in that order, the
    // first is returned.
    if (std::hypot(d.x(), d.y()) <= kVanishingPointPickRadius) return int(i);
  }
  return std::nullopt;
}

void paintRulerOutline(QPainter& p, const QList<float>& outline) {
  if (outline.size() < 4) return;
  QPainterPath path(QPointF(outline[0], outline[1]));
  for (qsizetype i = 2; i + 1 < outline.size(); i += 2) path.lineTo(outline[i], outline[i + 1]);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  // Drawn first, the wider stroke stays visible for one pixel on each side of the accent line.
  p.setPen(QPen(QColor::fromRgba(0x40FFFFFE), 3));
  p.drawPath(path);
  p.setPen(QPen(withAlpha(AppPalette::current().accentStrong, 0.75), 1));
  p.drawPath(path);
  p.restore();
}

void paintVanishingMarkers(QPainter& p, const std::vector<QPointF>& points, std::optional<int> active) {
  const QColor accent = AppPalette::current().accentStrong;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool on = active && *active == int(i);
    const double r = on ? kActiveVanishingMarkerRadius : kVanishingMarkerRadius;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0x66FFFFFE));
    p.drawEllipse(points[i], r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(accent, on ? 3 : 2));
    p.drawEllipse(points[i], r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(points[i], 2.5, 2.5);
  }
  p.restore();
}

QRectF rulerOutlineBounds(const QList<float>& outline) {
  if (outline.size() < 4) return {};
  QPolygonF polygon;
  for (qsizetype i = 0; i + 1 < outline.size(); i += 2) polygon << QPointF(outline[i], outline[i + 1]);
  // The 3-pixel pen reaches 1.5 pixels sideways and its square ends about 2.1 at a slant; the rest
  // leaves room for antialiasing.
  return polygon.boundingRect().adjusted(-3, -3, 3, 3);
}

QRectF vanishingMarkersBounds(const std::vector<QPointF>& points) {
  QRectF area;
  // Each point gets the active size, so the area holds whichever is active: 13 plus half the
  // ring's pen is 14.5, within 16.
  const double r = kActiveVanishingMarkerRadius + 3;
  for (const QPointF& p : points) area |= QRectF(p - QPointF(r, r), QSizeF(2 * r, 2 * r));
  return area;
}

}  // namespace quvrel
