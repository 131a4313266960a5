#pragma once

#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace quvrel {

// The placed ruler and the perspective's vanishing points over the canvas, in canvas pixels.
inline constexpr double kVanishingPointPickRadius = 26;
inline constexpr double kVanishingMarkerRadius = 10;
inline constexpr double kActiveVanishingMarkerRadius = 13;

// The vanishing points (sheet pixels) where the view (a, b, c, d, tx, ty) shows them; none
// without a view.
std::vector<QPointF> vanishingPointsOnCanvas(const QList<QPointF>& sheetPoints, const std::vector<float>& view);
// The first point, in list order, within the pick radius of the position.
std::optional<int> vanishingPointNear(const std::vector<QPointF>& canvasPoints, QPointF position);

// The ruler's outline (x0, y0, x1, y1, …) as one open line, a light halo under an accent line;
// nothing for fewer than two points (a trailing odd number is left out).
void paintRulerOutline(QPainter& p, const QList<float>& outline);
// A disc, a ring and a centre dot at each point; the active one larger, with a wider ring.
void paintVanishingMarkers(QPainter& p, const std::vector<QPointF>& points, std::optional<int> active);
// What the two cover, for repainting.
QRectF rulerOutlineBounds(const QList<float>& outline);
QRectF vanishingMarkersBounds(const std::vector<QPointF>& points);

}  // namespace quvrel
