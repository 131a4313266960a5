/*
 * Moves a gesture's samples onto the sheet's guide. DrawingGuide keeps the geometry, with a_ and
 * b_ read according to kind_, and GuidedPath settles on a mode in begin, then sends samples
 * through onRuler or onLine. Call begin first, then follow for each sample and finish for a
 * stroke, or end for a drag. Under a perspective, stroke samples wait in held_ until decide finds
 * a direction.
 */
#include "marks/drawing_guide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace quvrel::engine {

namespace {

double length(PointF v) { return std::hypot(v.x, v.y); }
PointF minus(PointF a, PointF b) { return {a.x - b.x, a.y - b.y}; }
double dot(PointF a, PointF b) { return a.x * b.x + a.y * b.y; }

}  // namespace

void DrawingGuide::placeStraight(PointF a, PointF b) {
  clear();
  kind_ = Kind::straight;
  a_ = a;
  b_ = b;
}

void DrawingGuide::placeEllipse(PointF corner, PointF opposite) {
  clear();
  kind_ = Kind::ellipse;
  a_ = {(corner.x + opposite.x) / 2, (corner.y + opposite.y) / 2};
  b_ = {std::abs(opposite.x - corner.x) / 2, std::abs(opposite.y - corner.y) / 2};
}

void DrawingGuide::setPerspective(const std::vector<float>& values, bool verticals) {
  clear();
  kind_ = Kind::perspective;
  verticals_ = verticals;
  for (std::size_t i = 0; i + 1 < values.size() && points_.size() < kMaxVanishingPoints; i += 2) {
    if (std::isfinite(values[i]) && std::isfinite(values[i + 1])) points_.push_back({values[i], values[i + 1]});
  }
}

std::vector<float> DrawingGuide::vanishingPointValues() const {
  std::vector<float> values;
  for (const PointF& p : points_) {
    values.push_back(float(p.x));
    values.push_back(float(p.y));
  }
  return values;
}

bool DrawingGuide::hasRuler() const {
  // One sum tests all four coordinates, since a NaN or an infinity in any of them leaves it
  // non-finite.
  const bool finite = std::isfinite(a_.x + a_.y + b_.x + b_.y);
  if (kind_ == Kind::straight) return finite && length(minus(b_, a_)) >= 0.5;
  // These are radii: a box 10 by 0.8 gives 5 and 0.4, so it is no ruler.
  if (kind_ == Kind::ellipse) return finite && b_.x >= 0.5 && b_.y >= 0.5;
  return false;
}

std::vector<PointF> DrawingGuide::outline(double w, double h) const {
  if (!hasRuler()) return {};
  if (kind_ == Kind::ellipse) {
    std::vector<PointF> line;
    // The last step repeats the first angle to close the line, so 96 pieces take 97 points.
    for (int j = 0; j <= kEllipseSegments; ++j) {
      const double t = 2 * std::numbers::pi * j / kEllipseSegments;
      line.push_back({a_.x + b_.x * std::cos(t), a_.y + b_.y * std::sin(t)});
    }
    return line;
  }
  // The line a + t·d, kept where it crosses the sheet.
  const PointF d = minus(b_, a_);
  // The range starts unbounded because the ruler runs on past its two points; each sheet edge then
  // narrows it.
  double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
  const auto clip = [&](double q, double r) {  // keeps the t where q·t <= r
    // The line is parallel to this edge, so it lies wholly inside or wholly outside it.
    if (q == 0) return r >= 0;
    const double t = r / q;
    if (q < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    return true;
  };
  // On a 100 by 50 sheet, a (20, 10) and b (40, 10) give t from -1 to 4, so the line runs from (0,
  // 10) to (100, 10).
  const bool crosses = clip(-d.x, a_.x) && clip(d.x, w - a_.x) && clip(-d.y, a_.y) && clip(d.y, h - a_.y) && t0 < t1;
  if (!crosses || !std::isfinite(t0) || !std::isfinite(t1)) return {a_, b_};
  return {{a_.x + t0 * d.x, a_.y + t0 * d.y}, {a_.x + t1 * d.x, a_.y + t1 * d.y}};
}

// Needs hasRuler() to hold: a ruler without extent would divide by zero here.
PointF DrawingGuide::onRuler(PointF p) const {
  if (kind_ == Kind::straight) {
    const PointF d = minus(b_, a_);
    const double t = dot(minus(p, a_), d) / dot(d, d);
    return {a_.x + t * d.x, a_.y + t * d.y};
  }
  // Dividing by the radii turns the ellipse into a unit circle. With centre (0, 0) and radii 4 and
  // 2, the point (4, 2) becomes (1, 1) and lands near (2.83, 1.41).
  const double qx = (p.x - a_.x) / b_.x, qy = (p.y - a_.y) / b_.y;
  const double r = std::hypot(qx, qy);
  // The centre itself has no ray: it goes to the ellipse's right end.
  if (r < 1e-9) return {a_.x + b_.x, a_.y};
  return {a_.x + b_.x * qx / r, a_.y + b_.y * qy / r};
}

// For an ellipse this runs along the ray from the centre, so it can exceed the shortest distance.
double DrawingGuide::distanceToRuler(PointF p) const { return length(minus(p, onRuler(p))); }

void GuidedPath::begin(const DrawingGuide& guide, const StrokePoint& start, double near, double decide) {
  guide_ = guide;
  start_ = start;
  decide_ = decide;
  held_.clear();
  // Every early return below leaves the gesture free.
  mode_ = Mode::free;
  const PointF s{start.x, start.y};
  if (!std::isfinite(s.x + s.y)) return;
  if (guide_.hasRuler()) {
    if (guide_.distanceToRuler(s) > near) return;
    mode_ = Mode::ruler;
    const PointF on = guide_.onRuler(s);
    start_.x = float(on.x);
    start_.y = float(on.y);
  } else if (guide_.kind() == DrawingGuide::Kind::perspective &&
             (guide_.verticals() || !guide_.vanishingPoints().empty())) {
    mode_ = Mode::undecided;
  }
}

bool GuidedPath::decide(const StrokePoint& p) {
  const PointF moved{p.x - start_.x, p.y - start_.y};
  const double travelled = length(moved);
  // The negated test also turns away a NaN distance, and the second one prevents a division by
  // zero when decide_ is 0.
  if (!(travelled >= decide_) || travelled <= 0) return false;
  const PointF way{moved.x / travelled, moved.y / travelled};
  double best = -1;
  const auto consider = [&](PointF d) {
    const double n = length(d);
    if (!(n > 1e-6)) return;  // a vanishing point at the start gives no line
    const PointF u{d.x / n, d.y / n};
    // The sign is dropped so that moving away from a vanishing point picks its line as readily as
    // moving toward it.
    const double closeness = std::abs(dot(way, u));
    // On a tie the earlier candidate stays, so the vertical, considered last, must be strictly
    // closer.
    if (closeness > best) {
      best = closeness;
      direction_ = u;
    }
  };
  for (const PointF& v : guide_.vanishingPoints()) consider({v.x - start_.x, v.y - start_.y});
  if (guide_.verticals()) consider({0, 1});
  mode_ = best >= 0 ? Mode::line : Mode::free;
  return true;
}

StrokePoint GuidedPath::onLine(const StrokePoint& p) const {
  // direction_ has length 1, so t is in pixels: from (10, 10) along (0.6, 0.8), the sample (15,
  // 10) gives t = 3 and lands at (11.8, 12.4).
  const double t = (p.x - start_.x) * direction_.x + (p.y - start_.y) * direction_.y;
  return {float(start_.x + t * direction_.x), float(start_.y + t * direction_.y), p.pressure};
}

std::vector<StrokePoint> GuidedPath::follow(const StrokePoint& p) {
  switch (mode_) {
    case Mode::free: return {p};
    case Mode::ruler: {
      const PointF on = guide_.onRuler({p.x, p.y});
      return {{float(on.x), float(on.y), p.pressure}};
    }
    case Mode::line: return {onLine(p)};
    case Mode::undecided: break;
  }
  held_.push_back(p);
  if (!decide(p)) return {};
  // p is already the last held sample, so it goes out once and in order.
  std::vector<StrokePoint> out = std::move(held_);
  held_.clear();
  if (mode_ == Mode::line)
    for (StrokePoint& q : out) q = onLine(q);
  return out;
}

std::vector<StrokePoint> GuidedPath::finish() {
  std::vector<StrokePoint> out = std::move(held_);
  held_.clear();
  if (mode_ == Mode::undecided) mode_ = Mode::free;
  return out;
}

StrokePoint GuidedPath::end(const StrokePoint& p) {
  if (mode_ == Mode::undecided && !decide(p)) return p;
  switch (mode_) {
    case Mode::ruler: {
      const PointF on = guide_.onRuler({p.x, p.y});
      return {float(on.x), float(on.y), p.pressure};
    }
    case Mode::line: return onLine(p);
    default: return p;
  }
}

}  // namespace quvrel::engine
