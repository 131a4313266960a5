/*
 * Turns a transform's numbers into geometry: the matrix that carries piece pixels onto the sheet,
 * the placed corners, and the transform a handle drag leads to. All of them start from one frame,
 * the box after its quarter turns with its centre and pulled corners, so the drawn piece and its
 * handles agree. A drag works in the box's own axes and returns a new transform, leaving the
 * placement as it was. Changed transforms pass through normalisation, which keeps scales away from
 * zero, since the drag code divides by them.
 */
#include "selection/piece_placement.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quvrel::engine {

namespace {

constexpr double kMinScale = 0.01;
constexpr double kMaxScale = 100.0;
constexpr double kMaxOffset = 1e6;
constexpr double kAngleStep = 15.0;

// fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270 becomes
// −90, and −180 becomes 180.
double normaliseDegrees(double d) {
  d = std::fmod(d, 360.0);
  if (d <= -180.0) d += 360.0;
  if (d > 180.0) d -= 360.0;
  return d;
}

// Limits the size and keeps the sign, so a mirrored −200 becomes −100; zero becomes 0.01.
double clampScale(double s) {
  const double magnitude = std::clamp(std::abs(s), kMinScale, kMaxScale);
  return s < 0 ? -magnitude : magnitude;
}

PointF rotated(PointF p, double degrees) {
  const double r = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

double cross(PointF o, PointF a, PointF b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Every corner must turn the same way. Either direction will do, because a negative scale reverses
// the order of the corners; three corners in a line are refused.
bool convex(const std::array<PointF, 4>& q) {
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    const double c = cross(q[std::size_t(i)], q[std::size_t((i + 1) % 4)], q[std::size_t((i + 2) % 4)]);
    if (c > 1e-9) ++positive;
    if (c < -1e-9) ++negative;
  }
  return positive == 4 || negative == 4;
}

// The turned box about its centre, before scaling: its size, its centre on the sheet and each
// corner pulled by its offset.
struct Frame {
  double width = 0;
  double height = 0;
  PointF centre;
  std::array<PointF, 4> corners;  // box-local, offsets included
  std::array<PointF, 4> plain;    // box-local, without offsets
};

Frame frameOf(const PiecePlacement& p) {
  const TransformSettings& t = p.transform;
  const bool sideways = t.quarterTurns % 2 != 0;
  Frame f;
  f.width = sideways ? p.box.height : p.box.width;
  f.height = sideways ? p.box.width : p.box.height;
  // A turned box of odd width stands half a pixel aside, so that its pixels fall on the sheet's.
  const double cx = std::round(p.box.x + p.box.width / 2.0 - f.width / 2.0) + f.width / 2.0;
  const double cy = std::round(p.box.y + p.box.height / 2.0 - f.height / 2.0) + f.height / 2.0;
  // Only a placement on the pixel grid has its move rounded; once scaled, turned or distorted, it
  // may stand at a fraction of a pixel.
  const bool grid = p.keepsPixelGrid();
  f.centre = {cx + (grid ? std::round(t.moveX) : t.moveX), cy + (grid ? std::round(t.moveY) : t.moveY)};
  const double hw = f.width / 2.0, hh = f.height / 2.0;
  f.plain = {PointF{-hw, -hh}, PointF{hw, -hh}, PointF{hw, hh}, PointF{-hw, hh}};
  for (std::size_t i = 0; i < 4; ++i) {
    // A list with fewer than eight numbers counts as no offsets at all.
    const double ox = t.corners.size() >= 8 ? t.corners[2 * i] : 0.0;
    const double oy = t.corners.size() >= 8 ? t.corners[2 * i + 1] : 0.0;
    f.corners[i] = {f.plain[i].x + ox, f.plain[i].y + oy};
  }
  return f;
}

// A box-local point on the sheet.
PointF placed(const Frame& f, const TransformSettings& t, PointF local) {
  const PointF r = rotated({local.x * t.scaleX, local.y * t.scaleY}, t.rotation);
  return {f.centre.x + r.x, f.centre.y + r.y};
}

bool hasOffsets(const TransformSettings& t) {
  return std::any_of(t.corners.begin(), t.corners.end(), [](float v) { return v != 0.0f; });
}

PointF midpoint(PointF a, PointF b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Sign of each handle along the box's axes: −1 left or top, +1 right or bottom, 0 the middle.
constexpr int kHandleSigns[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

// The handle's box-local point, and the one across the box that stays where it is.
std::pair<PointF, PointF> handleAndAnchor(const Frame& f, int handle) {
  // Odd handles are corners: 3 gives corner 1, anchored at corner 3. Even ones are edge middles: 8
  // gives the middle of corners 3 and 0, anchored between 1 and 2, which is why the index wraps.
  const auto& c = f.corners;
  const auto corner = [&](int i) { return c[std::size_t(((i % 4) + 4) % 4)]; };
  const int k = (handle - 1) / 2;
  if (handle % 2 == 1) return {corner(k), corner(k + 2)};
  return {midpoint(corner(k), corner(k + 1)), midpoint(corner(k + 2), corner(k + 3))};
}

}  // namespace

TransformSettings identityTransform() {
  TransformSettings t;
  t.scaleX = 1.0f;
  t.scaleY = 1.0f;
  t.corners.assign(8, 0.0f);
  return t;
}

bool isIdentityTransform(const TransformSettings& t) {
  return t.moveX == 0 && t.moveY == 0 && !t.flipH && !t.flipV && t.quarterTurns % 4 == 0 && t.scaleX == 1 &&
         t.scaleY == 1 && t.rotation == 0 && !hasOffsets(t);
}

// Numbers that are not finite are refused first, since limiting a NaN would not mend it.
std::optional<TransformSettings> normalisedTransform(const TransformSettings& t) {
  const auto finite = [](float v) { return std::isfinite(v); };
  if (!finite(t.moveX) || !finite(t.moveY) || !finite(t.scaleX) || !finite(t.scaleY) || !finite(t.rotation) ||
      !std::all_of(t.corners.begin(), t.corners.end(), finite))
    return std::nullopt;
  TransformSettings n = t;
  n.moveX = float(std::clamp(double(t.moveX), -kMaxOffset, kMaxOffset));
  n.moveY = float(std::clamp(double(t.moveY), -kMaxOffset, kMaxOffset));
  // The second remainder brings negative turns into range: −1 becomes 3.
  n.quarterTurns = ((t.quarterTurns % 4) + 4) % 4;
  n.scaleX = float(clampScale(t.scaleX));
  n.scaleY = float(clampScale(t.scaleY));
  n.rotation = float(normaliseDegrees(t.rotation));
  n.corners.resize(8, 0.0f);
  for (float& v : n.corners) v = float(std::clamp(double(v), -kMaxOffset, kMaxOffset));
  return n;
}

// The move is not tested, because frameOf rounds it whenever this holds. A scale of −1 does not
// qualify; mirroring on the grid is done by the flips.
bool PiecePlacement::keepsPixelGrid() const {
  return transform.scaleX == 1 && transform.scaleY == 1 && transform.rotation == 0 && !hasOffsets(transform);
}

QTransform PiecePlacement::pieceToSheet() const {
  const TransformSettings& t = transform;
  const Frame f = frameOf(*this);
  QTransform turn;
  turn.rotate(90.0 * (t.quarterTurns % 4));
  // Qt applies the left factor first: the piece is centred on the origin by its unturned size,
  // then flipped, then turned.
  const QTransform toBox = QTransform::fromTranslate(-box.width / 2.0, -box.height / 2.0) *
                           QTransform::fromScale(t.flipH ? -1 : 1, t.flipV ? -1 : 1) * turn;
  QTransform spin;
  spin.rotate(t.rotation);
  const QTransform affine = QTransform::fromScale(t.scaleX, t.scaleY) * spin *
                            QTransform::fromTranslate(f.centre.x, f.centre.y);
  if (!hasOffsets(t)) return toBox * affine;
  // The target corners already include scale, angle and move, so the projective map replaces the
  // affine one instead of following it.
  QPolygonF from, to;
  for (std::size_t i = 0; i < 4; ++i) {
    from << QPointF(f.plain[i].x, f.plain[i].y);
    const PointF e = placed(f, t, f.corners[i]);
    to << QPointF(e.x, e.y);
  }
  QTransform projective;
  if (!QTransform::quadToQuad(from, to, projective)) return toBox * affine;
  return toBox * projective;
}

std::array<PointF, 4> PiecePlacement::corners() const {
  const Frame f = frameOf(*this);
  std::array<PointF, 4> out;
  for (std::size_t i = 0; i < 4; ++i) out[i] = placed(f, transform, f.corners[i]);
  return out;
}

PointF PiecePlacement::centre() const { return frameOf(*this).centre; }

TransformSettings PiecePlacement::dragged(int handle, PointF from, PointF to, bool constrain, bool distort) const {
  TransformSettings t = transform;
  if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) return t;
  const Frame f = frameOf(*this);
  PointF d{to.x - from.x, to.y - from.y};

  if (handle == handles::kMove) {
    // The smaller movement is dropped; on a tie the horizontal one stays.
    if (constrain) (std::abs(d.x) >= std::abs(d.y) ? d.y : d.x) = 0;
    t.moveX = float(t.moveX + d.x);
    t.moveY = float(t.moveY + d.y);
    if (keepsPixelGrid()) {
      t.moveX = std::round(t.moveX);
      t.moveY = std::round(t.moveY);
    }
    return normalisedTransform(t).value_or(transform);
  }

  if (handle == handles::kRotate) {
    const PointF c = f.centre;
    // A point on the centre gives no direction to measure an angle from.
    if (std::hypot(from.x - c.x, from.y - c.y) < 1e-6 || std::hypot(to.x - c.x, to.y - c.y) < 1e-6) return t;
    const double turn = std::atan2(to.y - c.y, to.x - c.x) - std::atan2(from.y - c.y, from.x - c.x);
    double angle = t.rotation + turn * 180.0 / std::numbers::pi;
    // The resulting angle is snapped, not the turn: 10° turned by 10° gives 15°. A drag from 170°
    // to −170° measures −340°, which normalising folds to 20°.
    if (constrain) angle = std::round(angle / kAngleStep) * kAngleStep;
    t.rotation = float(normaliseDegrees(angle));
    return normalisedTransform(t).value_or(transform);
  }

  if (handle < 1 || handle > 8) return t;
  // The drag in the box's own axes, before its scale.
  const PointF along = rotated(d, -t.rotation);

  if (distort && handle % 2 == 1) {
    const std::size_t k = std::size_t((handle - 1) / 2);
    TransformSettings moved = t;
    // Offsets are stored before scaling, so a pull of 10 pixels at scale 2 adds 5. The list must
    // already hold eight numbers.
    moved.corners[2 * k] = float(t.corners[2 * k] + along.x / t.scaleX);
    moved.corners[2 * k + 1] = float(t.corners[2 * k + 1] + along.y / t.scaleY);
    const std::optional<TransformSettings> n = normalisedTransform(moved);
    // A corner pulled across the box would fold the piece over itself: it stops short.
    if (!n || !convex(PiecePlacement{box, *n}.corners())) return t;
    return *n;
  }

  const int ux = kHandleSigns[handle - 1][0], uy = kHandleSigns[handle - 1][1];
  const auto [point, anchor] = handleAndAnchor(f, handle);
  const PointF span{(point.x - anchor.x) * t.scaleX, (point.y - anchor.y) * t.scaleY};
  // A side shrinks to a pixel at least, and no scale leaves its limits.
  struct Bounds {
    double least, most;
  };
  // Limits on the ratio of new scale to old. A width of 40 at scale 2 spans 80 pixels, so the
  // ratio runs from 1/80 to 50. Both limits are positive, so a handle pulled past its anchor stops
  // there and does not mirror the piece.
  const auto boundsOf = [](double extent, double scale) {
    const double most = kMaxScale / std::abs(scale);
    const double least = std::max(1.0 / std::max(std::abs(extent), 1e-9), kMinScale / std::abs(scale));
    return Bounds{std::min(least, most), most};
  };
  const Bounds bx = boundsOf(f.width * t.scaleX, t.scaleX), by = boundsOf(f.height * t.scaleY, t.scaleY);
  double rx = 1.0, ry = 1.0;
  // The new distance from the anchor over the old one: a span of 100 dragged out by 25 gives 1.25.
  // An axis the handle does not control, or one with no span, keeps 1.
  if (ux != 0 && std::abs(span.x) > 1e-9) rx = (span.x + along.x) / span.x;
  if (uy != 0 && std::abs(span.y) > 1e-9) ry = (span.y + along.y) / span.y;
  if (constrain) {
    double ratio = ux != 0 ? rx : ry;
    if (ux != 0 && uy != 0) {
      const double length = span.x * span.x + span.y * span.y;
      // The dragged corner is projected onto the diagonal from the anchor: a span of (30, 40)
      // pulled by (10, 0) gives 2800 / 2500 = 1.12.
      if (length > 1e-9) ratio = ((span.x + along.x) * span.x + (span.y + along.y) * span.y) / length;
    }
    const double most = std::min(bx.most, by.most);
    // One ratio serves both axes, so it must meet the tighter limit of each; the inner min keeps
    // the lower bound from passing the upper, as clamp requires.
    rx = ry = std::clamp(ratio, std::min(std::max(bx.least, by.least), most), most);
  } else {
    rx = std::clamp(rx, bx.least, bx.most);
    ry = std::clamp(ry, by.least, by.most);
  }
  const double sx = t.scaleX * rx, sy = t.scaleY * ry;
  // The anchor stays where it stands on the sheet.
  const PointF shift = rotated({(t.scaleX - sx) * anchor.x, (t.scaleY - sy) * anchor.y}, t.rotation);
  t.scaleX = float(sx);
  t.scaleY = float(sy);
  t.moveX = float(t.moveX + shift.x);
  t.moveY = float(t.moveY + shift.y);
  return normalisedTransform(t).value_or(transform);
}

}  // namespace quvrel::engine
