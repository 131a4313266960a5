/*
 * Holds the stick figure's geometry: standard poses are stored as fractions, turned into points
 * inside a box, then edited in place or copied through a transform. The Joint value is the shared
 * index into the point array, the pose rows and the dependant lists, so reordering the enum means
 * reordering every pose row. The two hit tests measure in screen pixels, so a figure kept in sheet
 * pixels has to go through mapped first, with the pointer in the same space.
 */
#include "canvas/pose_mannequin.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quvrel {

namespace {

using J = Joint;

constexpr int idx(J j) { return int(j); }

// Each list names all descendants of a joint, not just the next one, because moveJoint reads a
// single list and does not recurse. The arrays have static storage, which keeps the spans returned
// by poseDependants valid.
constexpr std::array kNeck{idx(J::head)};
constexpr std::array kChest{idx(J::neck),         idx(J::head),       idx(J::shoulderLeft), idx(J::elbowLeft),
                            idx(J::handLeft),     idx(J::shoulderRight), idx(J::elbowRight), idx(J::handRight)};
// Every joint but the pelvis itself, which moveJoint has already placed by the time it walks the
// list.
constexpr std::array kPelvis{idx(J::head),       idx(J::neck),          idx(J::chest),     idx(J::shoulderLeft),
                             idx(J::elbowLeft),  idx(J::handLeft),      idx(J::shoulderRight), idx(J::elbowRight),
                             idx(J::handRight),  idx(J::hipLeft),       idx(J::kneeLeft),  idx(J::footLeft),
                             idx(J::hipRight),   idx(J::kneeRight),     idx(J::footRight)};
constexpr std::array kShoulderLeft{idx(J::elbowLeft), idx(J::handLeft)};
constexpr std::array kElbowLeft{idx(J::handLeft)};
constexpr std::array kShoulderRight{idx(J::elbowRight), idx(J::handRight)};
constexpr std::array kElbowRight{idx(J::handRight)};
constexpr std::array kHipLeft{idx(J::kneeLeft), idx(J::footLeft)};
constexpr std::array kKneeLeft{idx(J::footLeft)};
constexpr std::array kHipRight{idx(J::kneeRight), idx(J::footRight)};
constexpr std::array kKneeRight{idx(J::footRight)};

// The pairs of joints that trade places when the figure is mirrored.
constexpr std::pair<J, J> kMirrorPairs[] = {{J::shoulderLeft, J::shoulderRight}, {J::elbowLeft, J::elbowRight},
                                            {J::handLeft, J::handRight},         {J::hipLeft, J::hipRight},
                                            {J::kneeLeft, J::kneeRight},         {J::footLeft, J::footRight}};

// A share of the box's width and height, measured from its left and top edges, with y growing
// downwards.
struct Fraction {
  double fx, fy;
};
using PoseRow = std::array<Fraction, kPoseJointCount>;

// Each pose's joints, in joint order, as fractions of the box they are laid out in.
struct StandardPose {
  // Read as Latin-1 by the lookups below, and also the tail of the "pose_" text key.
  const char* id;
  PoseRow joints;
};

// The first row is the fallback for an unknown id, and the row order is the order of
// standardPoseIds. A row with too few joints would still compile, its missing ones landing at (0,
// 0), the box's top left corner.
constexpr StandardPose kStandardPoses[] = {
    {"debout",
     {{{0.5, 0.06}, {0.5, 0.15}, {0.5, 0.26}, {0.5, 0.5}, {0.4, 0.24}, {0.35, 0.4}, {0.34, 0.55}, {0.6, 0.24},
       {0.65, 0.4}, {0.66, 0.55}, {0.44, 0.52}, {0.43, 0.74}, {0.42, 0.96}, {0.56, 0.52}, {0.57, 0.74}, {0.58, 0.96}}}},
    {"marche",
     {{{0.5, 0.06}, {0.5, 0.15}, {0.5, 0.26}, {0.5, 0.5}, {0.4, 0.24}, {0.31, 0.38}, {0.26, 0.52}, {0.6, 0.24},
       {0.69, 0.38}, {0.74, 0.5}, {0.44, 0.52}, {0.36, 0.72}, {0.3, 0.94}, {0.56, 0.52}, {0.63, 0.73}, {0.7, 0.94}}}},
    {"course",
     {{{0.54, 0.08}, {0.53, 0.17}, {0.52, 0.28}, {0.48, 0.5}, {0.43, 0.26}, {0.3, 0.32}, {0.22, 0.42}, {0.61, 0.26},
       {0.72, 0.34}, {0.78, 0.26}, {0.43, 0.52}, {0.28, 0.64}, {0.2, 0.8}, {0.54, 0.52}, {0.66, 0.7}, {0.78, 0.86}}}},
    {"assis",
     {{{0.5, 0.14}, {0.5, 0.22}, {0.5, 0.32}, {0.5, 0.56}, {0.4, 0.3}, {0.34, 0.44}, {0.36, 0.58}, {0.6, 0.3},
       {0.66, 0.44}, {0.64, 0.58}, {0.44, 0.58}, {0.28, 0.64}, {0.26, 0.86}, {0.56, 0.58}, {0.7, 0.64}, {0.72, 0.86}}}},
    {"saut",
     {{{0.5, 0.04}, {0.5, 0.13}, {0.5, 0.24}, {0.5, 0.48}, {0.4, 0.22}, {0.3, 0.12}, {0.24, 0.02}, {0.6, 0.22},
       {0.7, 0.12}, {0.76, 0.02}, {0.44, 0.5}, {0.36, 0.66}, {0.32, 0.84}, {0.56, 0.5}, {0.66, 0.68}, {0.72, 0.86}}}},
    {"montre",
     {{{0.46, 0.06}, {0.46, 0.15}, {0.47, 0.26}, {0.48, 0.5}, {0.38, 0.24}, {0.34, 0.4}, {0.33, 0.55}, {0.57, 0.24},
       {0.7, 0.22}, {0.84, 0.18}, {0.43, 0.52}, {0.42, 0.74}, {0.41, 0.96}, {0.54, 0.52}, {0.55, 0.74}, {0.56, 0.96}}}},
};

}  // namespace

std::span<const int> poseDependants(int joint) {
  switch (joint) {
    case idx(J::neck): return kNeck;
    case idx(J::chest): return kChest;
    case idx(J::pelvis): return kPelvis;
    case idx(J::shoulderLeft): return kShoulderLeft;
    case idx(J::elbowLeft): return kElbowLeft;
    case idx(J::shoulderRight): return kShoulderRight;
    case idx(J::elbowRight): return kElbowRight;
    case idx(J::hipLeft): return kHipLeft;
    case idx(J::kneeLeft): return kKneeLeft;
    case idx(J::hipRight): return kHipRight;
    case idx(J::kneeRight): return kKneeRight;
    // Head, hands and feet end up here, as does any number outside the enum.
    default: return {};
  }
}

void PoseMannequin::moveJoint(int index, QPointF position) {
  if (index < 0 || index >= kPoseJointCount) return;
  // Taken before the joint is overwritten, otherwise it would be zero. Dragging elbowLeft from
  // (10, 20) to (13, 18) gives (3, -2), which handLeft then receives too: the forearm keeps its
  // length and only the upper arm stretches.
  const QPointF offset = position - joints[std::size_t(index)];
  joints[std::size_t(index)] = position;
  for (const int d : poseDependants(index)) joints[std::size_t(d)] += offset;
}

QRectF PoseMannequin::bounds() const {
  // Starting from opposite infinities lets the first point set all four edges, wherever it lies.
  double left = std::numeric_limits<double>::infinity(), top = left;
  double right = -left, bottom = -left;
  for (const QPointF& p : joints) {
    left = std::min(left, p.x());
    top = std::min(top, p.y());
    right = std::max(right, p.x());
    bottom = std::max(bottom, p.y());
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void PoseMannequin::scaleAboutCentre(double factor) {
  // The negated comparison also turns away NaN, for which factor <= 0 would be false. A factor of
  // 0 would collapse the figure onto one point, from which no later scaling could restore it.
  if (!(factor > 0) || factor == 1 || !std::isfinite(factor)) return;
  // Fixed before the loop, since the bounds change as points move. With x from 100 to 200 and a
  // factor of 1.5, the centre stays 150 and the span becomes 75 to 225.
  const QPointF c = bounds().center();
  for (QPointF& p : joints) p = c + (p - c) * factor;
}

void PoseMannequin::mirror() {
  double sum = 0;
  for (const QPointF& p : joints) sum += p.x();
  // The mean of all joints, not the middle of the bounds. Reflection leaves it unchanged, so
  // mirroring twice restores the figure up to rounding. With a mean of 50, a point at 40 goes to
  // 60.
  const double m = sum / kPoseJointCount;
  for (QPointF& p : joints) p.setX(2 * m - p.x());
  // After the flip the left limbs hold the points on the opposite side; swapping each pair puts
  // the names back on their usual sides.
  for (const auto& [left, right] : kMirrorPairs) std::swap(joints[std::size_t(left)], joints[std::size_t(right)]);
}

PoseMannequin PoseMannequin::mapped(const QTransform& t) const {
  PoseMannequin out;
  for (std::size_t i = 0; i < joints.size(); ++i) out.joints[i] = t.map(joints[i]);
  return out;
}

void translatePoints(PoseMannequin& figure, QPointF offset) {
  for (QPointF& p : figure.joints) p += offset;
}

std::optional<int> poseJointNear(const PoseMannequin& figure, QPointF position) {
  // Doubles as the pick limit and the best distance so far: a joint exactly 22 away still counts,
  // and `<=` lets a later joint win a tie.
  double best = kPosePickRadius;
  std::optional<int> found;
  for (int i = 0; i < kPoseJointCount; ++i) {
    const QPointF d = figure.joints[std::size_t(i)] - position;
    const double distance = std::hypot(d.x(), d.y());
    if (distance <= best) {
      best = distance;
      found = i;
    }
  }
  return found;
}

bool isNearPoseFigure(const PoseMannequin& figure, QPointF position) {
  const QRectF b = figure.bounds();
  const double r = kPosePickRadius;
  // For bounds from 100 to 200, x is accepted from 78 up to but not including 222.
  return position.x() >= b.left() - r && position.x() < b.right() + r && position.y() >= b.top() - r &&
         position.y() < b.bottom() + r;
}

const QStringList& standardPoseIds() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const QStringList ids = [] {
    QStringList out;
    for (const StandardPose& pose : kStandardPoses) out << QString::fromLatin1(pose.id);
    return out;
  }();
  return ids;
}

PoseMannequin poseFigureInBox(const QString& id, const QRectF& box) {
  // Preset to "debout", so an id that matches no row needs no separate branch.
  const StandardPose* row = &kStandardPoses[0];
  for (const StandardPose& pose : kStandardPoses)
    if (id == QLatin1String(pose.id)) row = &pose;
  PoseMannequin figure;
  // In a box at (100, 50) sized 200 by 400, the head of "debout" (0.5, 0.06) lands at (200, 74).
  for (std::size_t i = 0; i < figure.joints.size(); ++i)
    figure.joints[i] = QPointF(box.left() + row->joints[i].fx * box.width(), box.top() + row->joints[i].fy * box.height());
  return figure;
}

QRectF poseBoxIn(QSizeF area) {
  // The width follows from the height alone. An area of 1000 by 800 gives a box of 241.92 by 576
  // at (379.04, 112); in an area narrower than the box, left turns negative and the box overhangs
  // equally on both sides.
  const double h = 0.72 * area.height(), w = 0.42 * h;
  const double left = (area.width() - w) / 2, top = 0.14 * area.height();
  return QRectF(left, top, w, h);
}

}  // namespace quvrel
