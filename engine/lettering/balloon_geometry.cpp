/*
 * Turns a lettering item into the paths of its balloon body and tails and into the area for its
 * text. Body, tail, new tail tip and text all start from the same rectangle, the item's box shrunk
 * by the reach of its line and wobble, so a change there moves them together. Regular shapes are
 * drawn directly, while lobes and spikes take random numbers from the item's seed and are then
 * stretched to fill the rectangle. The number and order of those draws therefore decide how an
 * existing balloon looks. No state is kept between calls, so they may come in any order.
 */
#include "lettering/balloon_geometry.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

#include "lettering/balloon_noise.h"

namespace quvrel::engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// NaN and infinity would pass through the later clamps or spoil whole paths, so they are replaced
// on entry.
double finiteOr(float v, double fallback) { return std::isfinite(v) ? double(v) : fallback; }

// Ramanujan's approximation; for a circle it is exact: rx = ry = r gives pi (6r - 4r) = 2 pi r.
double ellipsePerimeter(double rx, double ry) {
  return kPi * (3 * (rx + ry) - std::sqrt((3 * rx + ry) * (rx + 3 * ry)));
}

// Maps the path's bounds onto `r`: irregular outlines fill the body exactly, whatever their spikes.
QPainterPath fitTo(const QPainterPath& path, const QRectF& r) {
  const QRectF b = path.boundingRect();
  // A flat path has no scale to fit by, and dividing by its extent would fail; it is returned as
  // it is.
  if (b.width() <= 0 || b.height() <= 0) return path;
  QTransform t;
  // QTransform applies the last call first: the path moves to the origin, is scaled there, then
  // moves to the corner of `r`.
  t.translate(r.left(), r.top());
  t.scale(r.width() / b.width(), r.height() / b.height());
  t.translate(-b.left(), -b.top());
  return t.map(path);
}

// Round lobes between points around an ellipse: bulging out for clouds, in for scallops.
struct Lobes {
  int count;
  double sagitta;     // of each lobe, as a share of the distance between its ends
  double overhang;    // how far the lobe swells past its ends along the outline
  double angleJitter;  // share of the spacing by which a lobe's end may move
  double sizeJitter;
  // Turns the lobes towards the centre.
  bool inward;
};

QPainterPath lobedOutline(const QRectF& r, const Lobes& lobes, BalloonNoise& noise) {
  const double rx = r.width() / 2, ry = r.height() / 2;
  const QPointF c = r.center();
  std::vector<QPointF> points;
  for (int i = 0; i < lobes.count; ++i) {
    // Starts at the top, as y runs down. A jitter below 0.5 keeps the points in order: at 0.3 two
    // neighbours stay at least 0.4 of a spacing apart. A jitter of 0 still takes a number from the
    // noise.
    const double a = -kPi / 2 + 2 * kPi * (i + noise.around(lobes.angleJitter)) / lobes.count;
    points.push_back(c + QPointF(rx * std::cos(a), ry * std::sin(a)));
  }
  QPainterPath path;
  path.moveTo(points[0]);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF a = points[i];
    const QPointF b = points[(i + 1) % points.size()];
    const QPointF chord = b - a;
    const double length = std::hypot(chord.x(), chord.y());
    // Coincident points have no direction to divide out.
    if (length <= 0) continue;
    const QPointF u = chord / length;
    // A unit normal to the chord; its sign depends on the direction of travel, so it is first
    // turned away from the centre and then reversed for inward lobes.
    QPointF m(u.y(), -u.x());
    if (QPointF::dotProduct(m, (a + b) / 2 - c) < 0) m = -m;
    if (lobes.inward) m = -m;
    // A cubic whose control points stand h off the chord swells 0.75 h at its middle.
    const double h = lobes.sagitta * length * (1 + noise.around(lobes.sizeJitter)) / 0.75;
    // With a chord of 10 and a sagitta of 0.3, h is 4 and the lobe rises 3. The overhang moves the
    // control points past both ends, which makes the lobe rounder than its chord is wide.
    path.cubicTo(a - u * (lobes.overhang * length) + m * h, b + u * (lobes.overhang * length) + m * h, b);
  }
  path.closeSubpath();
  return fitTo(path, r);
}

// Spikes: points alternating between the rim and an inner ellipse.
struct Star {
  int count;
  double innerLow;
  double innerHigh;
  double outerLow;
  // Share of the step between neighbouring points, rim to inner, not between two spikes.
  double angleJitter;
};

QPainterPath starOutline(const QRectF& r, const Star& star, BalloonNoise& noise) {
  const double rx = r.width() / 2, ry = r.height() / 2;
  const QPointF c = r.center();
  QPolygonF polygon;
  for (int k = 0; k < 2 * star.count; ++k) {
    const double a = -kPi / 2 + kPi * (k + noise.around(star.angleJitter)) / star.count;
    // Even points are tips and odd ones valleys. An outerLow of 0.86 puts a tip at 0.86 to 1 of
    // the radius; fitTo then makes the outermost tips touch `r`.
    const double f = k % 2 == 0 ? star.outerLow + (1 - star.outerLow) * noise.next()
                                : star.innerLow + (star.innerHigh - star.innerLow) * noise.next();
    polygon << c + QPointF(rx * f * std::cos(a), ry * f * std::sin(a));
  }
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  return fitTo(path, r);
}

QRectF bodyRect(const LetteringItem& item) {
  const QRectF box = itemBox(item);
  // The cap leaves at least 2 units of body on the short side however thick the line is. In a box
  // too small for that the reach turns negative and the whole box is used.
  const double reach = std::min(lineReach(item), std::min(box.width(), box.height()) / 2 - 1);
  return reach > 0 ? box.adjusted(reach, reach, -reach, -reach) : box;
}

// Spikes and lobes by the length of the outline, so that a long balloon gets more of them.
int countAlong(const QRectF& r, double spacing, int low, int high) {
  const double side = std::min(r.width(), r.height());
  if (side <= 0) return low;
  // For 200 x 100 and a spacing of 0.3, a perimeter of about 484 over 30 gives 16 lobes. A 100 x
  // 100 body would get 10, which a lower limit of 12 raises to 12.
  return std::clamp(int(std::lround(ellipsePerimeter(r.width() / 2, r.height() / 2) / (spacing * side))), low, high);
}

bool roundBody(BalloonShape s) {
  return s != BalloonShape::rounded && s != BalloonShape::box && s != BalloonShape::cut && s != BalloonShape::banner;
}

// How far from the centre the body's edge lies along a unit direction.
double edgeDistance(const LetteringItem& item, const QRectF& r, QPointF dir) {
  const double rx = r.width() / 2, ry = r.height() / 2;
  if (rx <= 0 || ry <= 0) return 0;
  // The distance t solves (t x / rx)² + (t y / ry)² = 1.
  if (roundBody(balloonShapeOf(item.shape))) return 1 / std::hypot(dir.x() / rx, dir.y() / ry);
  // The nearer side wins; a direction parallel to a side never meets it and gets a huge distance
  // instead of a division by zero. Cut or rounded corners and notches are ignored.
  const double tx = std::abs(dir.x()) > 1e-9 ? rx / std::abs(dir.x()) : 1e300;
  const double ty = std::abs(dir.y()) > 1e-9 ? ry / std::abs(dir.y()) : 1e300;
  return std::min(tx, ty);
}

QRectF scaledAbout(const QRectF& r, double f) {
  const QSizeF s = r.size() * f;
  return QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
}

}  // namespace

BalloonShape balloonShapeOf(std::string_view name) {
  // The index is cast to the enum, so the name table and the enum must keep the same order.
  for (std::size_t i = 0; i < std::size(kBalloonShapeNames); ++i)
    if (kBalloonShapeNames[i] == name) return BalloonShape(i);
  return BalloonShape::oval;
}

QTransform itemPlacement(const LetteringItem& item) {
  QTransform t;
  // The rotation, in degrees, is applied first, so the item turns about its own centre.
  t.translate(finiteOr(item.centreX, 0), finiteOr(item.centreY, 0));
  t.rotate(finiteOr(item.rotation, 0));
  return t;
}

QRectF itemBox(const LetteringItem& item) {
  // At least 1 unit each way, so later divisions by the size are sound.
  const double w = std::max(1.0, finiteOr(item.width, 1));
  const double h = std::max(1.0, finiteOr(item.height, 1));
  return QRectF(-w / 2, -h / 2, w, h);
}

double wobbleAmplitude(const LetteringItem& item) {
  const QRectF box = itemBox(item);
  // At most 12% of the short side: a wobble of 5 on a short side of 100 gives 6.
  return std::clamp(finiteOr(item.wobble, 0), 0.0, 10.0) * 0.012 * std::min(box.width(), box.height());
}

double balloonLineWidth(const LetteringItem& item) {
  const double width = std::max(0.0, finiteOr(item.outline, 0));
  return item.border == "double" ? width * 0.55 : width;
}

double lineReach(const LetteringItem& item) {
  if (balloonShapeOf(item.shape) == BalloonShape::none) return 0;
  // Uses the full outline width even for a double border, whose single lines are thinner.
  return std::max(0.0, finiteOr(item.outline, 0)) / 2 + wobbleAmplitude(item);
}

bool hasSharpCorners(BalloonShape s) {
  return s == BalloonShape::box || s == BalloonShape::cut || s == BalloonShape::banner || s == BalloonShape::burst ||
         s == BalloonShape::spikes || s == BalloonShape::blast;
}

QPainterPath balloonLine(const QPainterPath& outline, double width, bool dashed, bool sharp) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setJoinStyle(sharp ? Qt::MiterJoin : Qt::RoundJoin);
  // Cuts off the long mitres of very narrow spikes.
  stroker.setMiterLimit(4);
  stroker.setCapStyle(Qt::FlatCap);
  // Dashes are measured in line widths: a width of 4 gives dashes of 12 and gaps of 8. Flat caps
  // keep the gaps at that length.
  if (dashed) stroker.setDashPattern(QVector<qreal>{3.0, 2.0});
  QPainterPath out = stroker.createStroke(outline);
  // A stroke's outline overlaps itself at joins, which the odd-even rule would show as holes.
  out.setFillRule(Qt::WindingFill);
  return out;
}

QPainterPath balloonBody(const LetteringItem& item) {
  const BalloonShape shape = balloonShapeOf(item.shape);
  const QRectF r = bodyRect(item);
  const double side = std::min(r.width(), r.height());
  // Seeded anew on each call, so repeated calls return the same body.
  BalloonNoise noise(item.seed);
  QPainterPath path;
  switch (shape) {
    case BalloonShape::none: return path;
    case BalloonShape::oval: path.addEllipse(r); break;
    case BalloonShape::rounded: path.addRoundedRect(r, 0.28 * side, 0.28 * side); break;
    case BalloonShape::box: path.addRect(r); break;
    case BalloonShape::cut: {
      const double k = 0.2 * side;
      path.addPolygon(QPolygonF({{r.left() + k, r.top()}, {r.right() - k, r.top()}, {r.right(), r.top() + k},
                                 {r.right(), r.bottom() - k}, {r.right() - k, r.bottom()},
                                 {r.left() + k, r.bottom()}, {r.left(), r.bottom() - k}, {r.left(), r.top() + k}}));
      path.closeSubpath();
      break;
    }
    case BalloonShape::banner: {
      // A ribbon with swallowtail ends.
      const double notch = std::min(0.12 * r.width(), 0.4 * r.height());
      const double cy = r.center().y();
      path.addPolygon(QPolygonF({{r.left(), r.top()}, {r.right(), r.top()}, {r.right() - notch, cy},
                                 {r.right(), r.bottom()}, {r.left(), r.bottom()}, {r.left() + notch, cy}}));
      path.closeSubpath();
      break;
    }
    case BalloonShape::cloud:
      path = lobedOutline(r, {countAlong(r, 0.55, 8, 16), 0.42, 0.16, 0.3, 0.25, false}, noise);
      break;
    case BalloonShape::puffy:
      path = lobedOutline(r, {countAlong(r, 0.3, 12, 30), 0.3, 0.08, 0.0, 0.0, false}, noise);
      break;
    case BalloonShape::scallop:
      path = lobedOutline(r, {countAlong(r, 0.3, 12, 30), 0.2, 0.0, 0.0, 0.0, true}, noise);
      break;
    case BalloonShape::burst: path = starOutline(r, {countAlong(r, 0.24, 12, 24), 0.66, 0.8, 0.86, 0.28}, noise); break;
    // Equal inner limits, a full rim and no jitter make this star regular.
    case BalloonShape::spikes: path = starOutline(r, {countAlong(r, 0.09, 24, 64), 0.87, 0.87, 1.0, 0.0}, noise); break;
    case BalloonShape::blast: path = starOutline(r, {countAlong(r, 0.38, 8, 14), 0.4, 0.56, 0.7, 0.36}, noise); break;
  }
  const double line = balloonLineWidth(item);
  if (hasSharpCorners(shape) && line > 0) {
    // Mitred spikes reach further out than half the line: fit the body so that they stay inside.
    const QRectF drawn = balloonLine(path, line, false, true).boundingRect().united(path.boundingRect());
    const QRectF b = path.boundingRect();
    const QRectF box = itemBox(item);
    const double wobble = wobbleAmplitude(item);
    // Starts from the whole box rather than `r`, which has already lost half the line. If the
    // mitres stick out 3 on the left and the wobble is 2, the body's left edge moves in by 5.
    const QRectF fitted = box.adjusted(b.left() - drawn.left() + wobble, b.top() - drawn.top() + wobble,
                                       b.right() - drawn.right() - wobble, b.bottom() - drawn.bottom() - wobble);
    // A line too thick for the box would leave nothing or turn the body inside out; the first fit
    // is kept then.
    if (fitted.width() > 1 && fitted.height() > 1) path = fitTo(path, fitted);
  }
  path.setFillRule(Qt::WindingFill);
  return path;
}

QPainterPath balloonTail(const LetteringItem& item, int index) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  const BalloonShape shape = balloonShapeOf(item.shape);
  if (index < 0 || index >= int(item.tail.size()) || shape == BalloonShape::none) return path;
  const TailPoint& t = item.tail[std::size_t(index)];
  const QPointF tip(finiteOr(t.tipX, 0), finiteOr(t.tipY, 0));
  const double length = std::hypot(tip.x(), tip.y());
  const QRectF r = bodyRect(item);
  if (length < 1e-6) return path;
  const QPointF dir = tip / length;
  const double edge = edgeDistance(item, r, dir);
  // A tip within 2% of the edge would show only a sliver.
  if (length <= edge * 1.02) return path;
  const double side = std::min(r.width(), r.height());
  // The direction turned by a quarter: for a tail to the right it points down, and a positive bend
  // curves that way.
  const QPointF across(-dir.y(), dir.x());
  const double bend = std::clamp(finiteOr(t.bend, 0), -1.0, 1.0);

  if (shape == BalloonShape::cloud || shape == BalloonShape::puffy) {
    // A thought trails off in ever smaller bubbles.
    const QPointF from = dir * edge;
    const double run = length - edge;
    // Limited by the gap as well as the body: a side of 100 and a run of 40 give radii of 8.8,
    // about 6 and 3.7.
    const double r0 = std::min(0.12 * side, 0.22 * run);
    const std::array<double, 3> at = {0.2, 0.55, 0.88};
    const std::array<double, 3> radius = {r0, 0.68 * r0, 0.42 * r0};
    for (std::size_t k = 0; k < at.size(); ++k) {
      const double s = at[k];
      // 4s(1 - s) is 0 at both ends and 1 halfway, so the trail bows by up to 0.35 of its run and
      // still heads for the tip.
      const QPointF c = from + (tip - from) * s + across * (bend * run * 0.35 * 4 * s * (1 - s));
      path.addEllipse(c, radius[k], radius[k]);
    }
    return path;
  }
  // The root sits well inside the edge so that wedge and body overlap without a gap.
  const QPointF root = dir * (edge * 0.45);
  const double givenWidth = finiteOr(t.rootWidth, 0);
  // Without a positive width the root takes a fifth of the short side: 20 for a side of 100, where
  // 90 is the most allowed.
  const double width = std::min(givenWidth > 0 ? givenWidth : 0.2 * side, 0.9 * side);
  const QPointF a = root + across * (width / 2);
  const QPointF b = root - across * (width / 2);
  // Both sides share this offset, so the wedge bends without changing its taper. A quadratic
  // curve's middle moves by half of it, 0.2 of the tail's length at full bend.
  const QPointF offset = across * (bend * std::hypot(tip.x() - root.x(), tip.y() - root.y()) * 0.4);
  path.moveTo(a);
  path.quadTo((a + tip) / 2 + offset, tip);
  path.quadTo((tip + b) / 2 + offset, b);
  path.closeSubpath();
  return path;
}

QPointF newTailTip(const LetteringItem& item) {
  const QRectF r = bodyRect(item);
  const double side = std::min(r.width(), r.height());
  // The first tail points down and to the left; each next one as far from the others as it can,
  // below the balloon rather than above it.
  double best = 115;
  double bestScore = -1e9;
  if (!item.tail.empty()) {
    for (int step = 0; step < 24; ++step) {
      const double angle = step * 15.0;
      double nearest = 360;
      for (const TailPoint& t : item.tail) {
        // The angle between two directions, wrapped to 0 to 180: 345 against 15 gives 870, then
        // 150, then 30.
        double d = std::abs(std::fmod(angle - std::atan2(t.tipY, t.tipX) * 180 / kPi + 540.0, 360.0) - 180);
        nearest = std::min(nearest, d);
      }
      // The bonus favours the lower half but does not rule out the upper. With one tail at 115
      // degrees, 15 scores 100 + 90 = 190 and beats 300 with 175. The small threshold keeps
      // rounding from counting 180 as below.
      const double score = nearest + (std::sin(angle * kPi / 180) > 0.01 ? 90 : 0);
      // On a tie the smaller angle stays.
      if (score > bestScore) {
        bestScore = score;
        best = angle;
      }
    }
  }
  const QPointF dir(std::cos(best * kPi / 180), std::sin(best * kPi / 180));
  return dir * (edgeDistance(item, r, dir) + 0.45 * side);
}

TextArea textAreaOf(const LetteringItem& item) {
  const QRectF r = bodyRect(item);
  const double side = std::min(r.width(), r.height());
  auto inset = [&](double dx, double dy) { return r.adjusted(dx, dy, -dx, -dy); };
  switch (balloonShapeOf(item.shape)) {
    // Without a line or body the text gets the whole box.
    case BalloonShape::none: return {itemBox(item), false};
    case BalloonShape::oval: return {scaledAbout(r, 0.92), true};
    case BalloonShape::rounded: return {inset(0.14 * side, 0.12 * side), false};
    case BalloonShape::box: return {inset(0.08 * side, 0.08 * side), false};
    case BalloonShape::cut: return {inset(0.12 * side, 0.1 * side), false};
    case BalloonShape::banner:
      return {inset(std::min(0.12 * r.width(), 0.4 * r.height()) + 0.05 * r.width(), 0.12 * r.height()), false};
    case BalloonShape::cloud: return {scaledAbout(r, 0.72), true};
    case BalloonShape::puffy: return {scaledAbout(r, 0.78), true};
    case BalloonShape::scallop: return {scaledAbout(r, 0.8), true};
    // This factor and those of spikes and blast go with the inner radii in balloonBody: 0.64 lies
    // just under this star's valleys at 0.66 to 0.8. Deeper valleys there call for a smaller area
    // here.
    case BalloonShape::burst: return {scaledAbout(r, 0.64), true};
    case BalloonShape::spikes: return {scaledAbout(r, 0.82), true};
    case BalloonShape::blast: return {scaledAbout(r, 0.46), true};
  }
  // Reached only by a value outside the enum.
  return {r, true};
}

}  // namespace quvrel::engine
