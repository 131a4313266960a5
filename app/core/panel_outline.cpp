/*
 * Tells whether a point lies in a polygon, its border included. The edges are tried first, with a
 * small tolerance; only then does a ray cast decide, for outlines that enclose an area.
 */
#include "core/panel_outline.h"

#include <algorithm>
#include <cmath>

namespace quvrel {

namespace {

double crossProduct(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }
double dotProduct(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }
double offsetLength(QPointF v) { return std::hypot(v.x(), v.y()); }
bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// The shoelace sum gives twice the signed area, so a unit square yields 2 or -2 by its direction.
bool hasArea(const QPolygonF& outline) {
  if (outline.size() < 3) return false;
  double twice = 0;
  for (qsizetype i = 0; i < outline.size(); ++i) twice += crossProduct(outline[i], outline[(i + 1) % outline.size()]);
  return std::abs(twice) > 1e-9;
}

}  // namespace

bool pointOnSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF d = b - a;
  const double len = offsetLength(d);
  // A hair of a millimetre's thousandth: page points arrive as 32-bit floats.
  const double tolerance = 1e-6 * std::max(1.0, len);
  if (len == 0) return offsetLength(p - a) <= tolerance;
  if (std::abs(crossProduct(d, p - a)) / len > tolerance) return false;
  // t runs from 0 at a to 1 at b, so the tolerance, a length, is divided by len.
  const double t = dotProduct(p - a, d) / (len * len);
  return t >= -tolerance / len && t <= 1 + tolerance / len;
}

bool outlineContains(const QPolygonF& outline, QPointF p) {
  if (outline.isEmpty() || !finite(p)) return false;
  const qsizetype n = outline.size();
  for (qsizetype i = 0; i < n; ++i)
    if (pointOnSegment(p, outline[i], outline[(i + 1) % n])) return true;
  if (!hasArea(outline)) return false;
  bool inside = false;
  for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
    const QPointF a = outline[i], b = outline[j];
    // The strict test on both ends counts a shared corner once and skips level edges, which would
    // divide by zero.
    if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
      inside = !inside;
  }
  return inside;
}

}  // namespace quvrel
