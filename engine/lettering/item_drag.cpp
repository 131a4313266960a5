/*
 * Turns pointer positions into changed copies of one item. start() parses the mode into a part,
 * plus a tail index or the signs of the sides that move, and at() hands the pointer to the one
 * helper for that part. Each helper works from the untouched start_ and from_, so a long drag
 * gathers no rounding error and returning the pointer to its origin undoes the change. Tail tips
 * and sizes live in the item's own unturned directions, so pointer deltas are turned back before
 * they meet them.
 */
#include "lettering/item_drag.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace quvrel::engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

double finiteOr(float v, double fallback) { return std::isfinite(v) ? double(v) : fallback; }

// From sheet directions to the item's own (unturned) ones, and back.
QPointF unturn(const LetteringItem& item, QPointF v) { return QTransform().rotate(-finiteOr(item.rotation, 0)).map(v); }
QPointF turn(const LetteringItem& item, QPointF v) { return QTransform().rotate(finiteOr(item.rotation, 0)).map(v); }

// Nearest multiple of 15: 52 gives round(3.47) = 3, so 45.
double snapped(double degrees) { return std::round(degrees / 15.0) * 15.0; }

struct Handle {
  std::string_view name;
  int x;
  int y;
};
constexpr Handle kHandles[] = {{"nw", -1, -1}, {"ne", 1, -1}, {"se", 1, 1}, {"sw", -1, 1},
                               {"n", 0, -1},   {"e", 1, 0},   {"s", 0, 1},  {"w", -1, 0}};

}  // namespace

std::optional<ItemDrag> ItemDrag::start(const LetteringItem& item, const std::string& mode, QPointF from) {
  if (mode == "move") return ItemDrag(item, Part::move, from);
  if (mode == "rotate") return ItemDrag(item, Part::rotate, from);
  constexpr std::string_view tail = "tail:";
  // At most three digits pass, so n stays below 1000 and cannot overflow. A bare "tail:" matches
  // no handle either and ends as none.
  if (mode.size() > tail.size() && mode.size() <= tail.size() + 3 && mode.compare(0, tail.size(), tail) == 0) {
    int n = 0;
    for (std::size_t i = tail.size(); i < mode.size(); ++i) {
      if (mode[i] < '0' || mode[i] > '9') return std::nullopt;
      n = n * 10 + (mode[i] - '0');
    }
    // This check is what makes the unchecked index in tailMoved() valid.
    if (n >= int(item.tail.size())) return std::nullopt;
    ItemDrag drag(item, Part::tail, from);
    drag.tail_ = n;
    return drag;
  }
  for (const Handle& h : kHandles) {
    if (mode != h.name) continue;
    ItemDrag drag(item, Part::resize, from);
    drag.sideX_ = h.x;
    drag.sideY_ = h.y;
    return drag;
  }
  return std::nullopt;
}

LetteringItem ItemDrag::at(QPointF to, bool constrain) const {
  if (!std::isfinite(to.x()) || !std::isfinite(to.y())) return start_;
  const QPointF delta = to - from_;
  switch (part_) {
    case Part::move: return moved(delta, constrain);
    case Part::tail: return tailMoved(delta, constrain);
    case Part::rotate: return turned(to, constrain);
    case Part::resize: return resized(delta, constrain);
  }
  return start_;
}

LetteringItem ItemDrag::moved(QPointF delta, bool constrain) const {
  if (constrain) {
    if (std::abs(delta.x()) >= std::abs(delta.y()))
      delta.setY(0);
    else
      delta.setX(0);
  }
  LetteringItem item = start_;
  item.centreX = float(finiteOr(start_.centreX, 0) + delta.x());
  item.centreY = float(finiteOr(start_.centreY, 0) + delta.y());
  return item;
}

LetteringItem ItemDrag::tailMoved(QPointF delta, bool constrain) const {
  LetteringItem item = start_;
  TailPoint& t = item.tail[std::size_t(tail_)];
  // With a rotation of 90, a sheet drag of (0, 10) moves the tip by (10, 0) in the item's
  // directions.
  QPointF tip = QPointF(finiteOr(t.tipX, 0), finiteOr(t.tipY, 0)) + unturn(start_, delta);
  if (constrain) {
    const double length = std::hypot(tip.x(), tip.y());
    const double angle = snapped(std::atan2(tip.y(), tip.x()) * 180 / kPi) * kPi / 180;
    tip = QPointF(std::cos(angle), std::sin(angle)) * length;
  }
  t.tipX = float(tip.x());
  t.tipY = float(tip.y());
  return item;
}

LetteringItem ItemDrag::turned(QPointF to, bool constrain) const {
  const QPointF centre(finiteOr(start_.centreX, 0), finiteOr(start_.centreY, 0));
  const QPointF a = from_ - centre, b = to - centre;
  LetteringItem item = start_;
  // At the centre itself a pointer has no direction, so the item stays as it was.
  if (std::hypot(a.x(), a.y()) < 1e-6 || std::hypot(b.x(), b.y()) < 1e-6) return item;
  double degrees = finiteOr(start_.rotation, 0) + (std::atan2(b.y(), b.x()) - std::atan2(a.y(), a.x())) * 180 / kPi;
  // The difference of two atan2 values jumps by 360 where the pointer crosses the left side;
  // folding removes that. 170 plus a swing of 30 becomes -160.
  degrees = std::remainder(degrees, 360.0);
  if (constrain) degrees = snapped(degrees);
  // Snapping can land on -180 (from -175, say), which is stored as 180 so that each angle has one
  // form.
  if (degrees <= -180) degrees += 360;
  item.rotation = float(degrees);
  return item;
}

LetteringItem ItemDrag::resized(QPointF delta, bool constrain) const {
  const QPointF local = unturn(start_, delta);
  const double w = std::max(1.0, finiteOr(start_.width, 1)), h = std::max(1.0, finiteOr(start_.height, 1));
  double width = w + sideX_ * local.x();
  double height = h + sideY_ * local.y();
  if (constrain && sideX_ != 0 && sideY_ != 0) {
    // The side that grew more decides: 100 x 50 pulled to 120 x 80 has factors 1.2 and 1.6 and
    // becomes 160 x 80.
    const double scale = std::max(width / w, height / h);
    width = w * scale;
    height = h * scale;
  }
  // An item that began below kMinSide keeps its starting side as the floor, so touching a handle
  // does not make it jump larger.
  width = std::max(std::min(w, kMinSide), width);
  height = std::max(std::min(h, kMinSide), height);
  // Half the growth goes to the centre, which holds the opposite side: 100 to 120 on the right
  // shifts by 10, and the left edge stays at 10 - 60 = -50.
  const QPointF shift(sideX_ * (width - w) / 2, sideY_ * (height - h) / 2);
  LetteringItem item = start_;
  const QPointF centre = QPointF(finiteOr(start_.centreX, 0), finiteOr(start_.centreY, 0)) + turn(start_, shift);
  item.centreX = float(centre.x());
  item.centreY = float(centre.y());
  item.width = float(width);
  item.height = float(height);
  // Tips are measured from the centre, so the centre's shift is taken off them again.
  for (TailPoint& t : item.tail) {
    t.tipX = float(finiteOr(t.tipX, 0) - shift.x());
    t.tipY = float(finiteOr(t.tipY, 0) - shift.y());
  }
  return item;
}

}  // namespace quvrel::engine
