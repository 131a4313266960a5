/*
 * Converts between page millimetres and canvas pixels, and works out hits and drag shapes purely
 * from the values passed in. fitPage reports failure as an empty PageFit with scale 0, so valid()
 * has to hold before toPage divides by the scale. The hit tests need points and outlines in one
 * shared unit; panelHandleAt expects canvas pixels and drawnPanelCorners page millimetres.
 */
#include "pages/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace quvrel {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

double sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

bool PageFit::valid() const { return std::isfinite(scale) && scale > 0 && finite(origin); }

QPolygonF PageFit::toCanvas(const QPolygonF& page) const {
  QPolygonF out;
  out.reserve(page.size());
  for (const QPointF& p : page) out << toCanvas(p);
  return out;
}

PageFit fitPage(QSizeF canvas, QSizeF pageMm) {
  const double w = canvas.width(), h = canvas.height();
  const double pw = pageMm.width(), ph = pageMm.height();
  // The comparisons are negated so that a NaN size fails them too and ends in the empty fit.
  if (!(w > 2 * kPageFitMargin) || !(h > 2 * kPageFitMargin + kPageHintBand) || !(pw > 0) || !(ph > 0) ||
      !std::isfinite(pw) || !std::isfinite(ph))
    return {};
  PageFit fit;
  // The tighter direction sets the scale. A 672 × 502 canvas leaves 600 × 400, so a 200 × 200 page
  // gets min(3, 2) = 2 and its origin lands at (136, 36).
  fit.scale = std::min((w - 2 * kPageFitMargin) / pw, (h - 2 * kPageFitMargin - kPageHintBand) / ph);
  fit.origin = QPointF((w - pw * fit.scale) / 2, (h - kPageHintBand - ph * fit.scale) / 2);
  return fit.valid() ? fit : PageFit{};
}

std::optional<int> panelIndexAtPoint(const std::vector<QPolygonF>& outlines, QPointF p) {
  for (int i = int(outlines.size()) - 1; i >= 0; --i)
    if (outlineContains(outlines[std::size_t(i)], p)) return i;
  return std::nullopt;
}

QPointF constrainToSquare(QPointF start, QPointF p) {
  const QPointF d = p - start;
  // A drag of (3, -5) gives m = 5 and becomes (5, -5).
  const double m = std::max(std::abs(d.x()), std::abs(d.y()));
  return start + QPointF(sign(d.x()) * m, sign(d.y()) * m);
}

QPointF snapAngle45(QPointF start, QPointF p) {
  const QPointF d = p - start;
  const double angle = std::atan2(d.y(), d.x());
  // k counts eighths of a turn: (10, 3) lies at about 16.7°, k is 0, and the drag becomes (10.44,
  // 0).
  const double k = std::round(angle / (kPi / 4));
  return start + QPointF(std::cos(k * kPi / 4), std::sin(k * kPi / 4)) * offsetLength(d);
}

QPointF edgeOutwardNormal(const QPolygonF& outline, int i) {
  const qsizetype n = outline.size();
  if (n < 2 || i < 0 || i >= n) return {};
  const QPointF a = outline[i], b = outline[(i + 1) % n];
  const QPointF d = b - a;
  const double len = offsetLength(d);
  if (len == 0) return {};
  // This perpendicular's side depends on the winding, so the test against the centre below flips
  // it where needed. The top edge (0, 0) to (10, 0) of a square gives (0, -1), already outward
  // with y downwards.
  QPointF normal(d.y() / len, -d.x() / len);
  QPointF centre;
  for (const QPointF& v : outline) centre += v;
  centre /= double(n);
  if (dotProduct(a - centre, normal) < 0) normal = -normal;
  return normal;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF d = b - a;
  const double len2 = dotProduct(d, d);
  if (len2 == 0) return offsetLength(p - a);
  // Clamping t measures beyond an end to that end: (13, 4) against (0, 0)-(10, 0) gives t = 1 and
  // distance 5.
  const double t = std::clamp(dotProduct(p - a, d) / len2, 0.0, 1.0);
  return offsetLength(p - (a + d * t));
}

double offsetLength(QPointF v) { return std::hypot(v.x(), v.y()); }

double dotProduct(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }

std::optional<PanelHandle> panelHandleAt(const QPolygonF& canvasOutline, QPointF canvasPoint) {
  const qsizetype n = canvasOutline.size();
  // Corners need their own pass first: a point near a corner is also near its two edges, which
  // would otherwise win.
  for (qsizetype i = 0; i < n; ++i)
    if (offsetLength(canvasPoint - canvasOutline[i]) <= kCornerReach) return PanelHandle{PanelHandle::Kind::corner, int(i)};
  for (qsizetype i = 0; i < n; ++i)
    if (distanceToSegment(canvasPoint, canvasOutline[i], canvasOutline[(i + 1) % n]) <= kEdgeReach)
      return PanelHandle{PanelHandle::Kind::edge, int(i)};
  return std::nullopt;
}

std::optional<QPolygonF> drawnPanelCorners(QPointF start, QPointF end, QSizeF pageMm) {
  if (!finite(start) || !finite(end)) return std::nullopt;
  const double w = pageMm.width(), h = pageMm.height();
  // Min and max make the drag's direction irrelevant. A drag wholly beyond one side clamps to zero
  // width or height and gives no panel. The page size must not be negative, as std::clamp needs
  // ordered bounds.
  const double x0 = std::clamp(std::min(start.x(), end.x()), 0.0, w);
  const double x1 = std::clamp(std::max(start.x(), end.x()), 0.0, w);
  const double y0 = std::clamp(std::min(start.y(), end.y()), 0.0, h);
  const double y1 = std::clamp(std::max(start.y(), end.y()), 0.0, h);
  // One side of a millimetre is enough (a thin strip is a panel); a side of nothing is not.
  if (!(x1 - x0 >= 1 || y1 - y0 >= 1) || x1 - x0 <= 0 || y1 - y0 <= 0) return std::nullopt;
  return QPolygonF({QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1), QPointF(x0, y1)});
}

std::optional<int> panelToCut(const std::vector<QPolygonF>& outlines, QPointF start, QPointF end) {
  // The test is for a present index, so panel 0 counts as a hit.
  if (const auto middle = panelIndexAtPoint(outlines, (start + end) / 2)) return middle;
  return panelIndexAtPoint(outlines, start);
}

}  // namespace quvrel
