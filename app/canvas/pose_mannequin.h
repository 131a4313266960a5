#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <array>
#include <optional>
#include <span>

#include "base/enum_names.h"

namespace quvrel {

// The joints of the pose mannequin, in the order of its joint list.
QUVREL_ENUM(Joint, "Joint", head, neck, chest, pelvis, shoulderLeft, elbowLeft, handLeft, shoulderRight, elbowRight,
            handRight, hipLeft, kneeLeft, footLeft, hipRight, kneeRight, footRight)

inline constexpr int kPoseJointCount = 16;
// Within this many logical pixels of the screen a joint is picked, and the figure's box grown by
// it is "near" the figure.
inline constexpr double kPosePickRadius = 22;

// The joints that follow a joint when it is dragged, in the order they move: the pelvis carries
// the whole figure, the chest the head and both arms, a knee its foot; a hand, a foot and the
// head carry nothing.
std::span<const int> poseDependants(int joint);

// A jointed stick figure of sixteen points, indexed by Joint. The editor keeps it in sheet pixels
// so that it stays on the drawing when the view moves; what the artist sees of it and touches is
// its image through the view (mapped).
struct PoseMannequin {
  std::array<QPointF, kPoseJointCount> joints{};

  QPointF at(Joint j) const { return joints[std::size_t(j)]; }
  // The joint takes the position and its dependants move by the same offset; an index out of
  // range changes nothing.
  void moveJoint(int index, QPointF position);
  // The rectangle from the least to the greatest x and y of the joints.
  QRectF bounds() const;
  // Each joint moves away from the centre of the bounds by the factor; nothing unless f > 0 and
  // f ≠ 1.
  void scaleAboutCentre(double factor);
  // Mirrored across the vertical line at the joints' mean x; left and right limbs trade names.
  void mirror();
  // The figure through a transform (the view, or its inverse).
  PoseMannequin mapped(const QTransform& t) const;

  bool operator==(const PoseMannequin&) const = default;
};

// Every joint moved by the offset.
void translatePoints(PoseMannequin& figure, QPointF offset);

// The nearest joint within kPosePickRadius of the position, the later one on equal distance.
std::optional<int> poseJointNear(const PoseMannequin& figure, QPointF position);
// Whether the position lies in the figure's bounds grown by kPosePickRadius on every side (left
// and top edges inside, right and bottom outside).
bool isNearPoseFigure(const PoseMannequin& figure, QPointF position);

// The six standard poses: "debout", "marche", "course", "assis", "saut", "montre".
const QStringList& standardPoseIds();
// The pose's joints laid out in the box (fractions of its width and height); an id the table
// lacks gives "debout".
PoseMannequin poseFigureInBox(const QString& id, const QRectF& box);
// Where a pose is placed in a drawing area of the given size: a box 0.72 of its height tall,
// 0.42 of that wide, centred across, its top at 0.14 of the height.
QRectF poseBoxIn(QSizeF area);

// What the editor holds of the mannequin: the figure (sheet pixels) or none, the id of the pose
// last placed ("" with none), its size factor, the whole-figure move mode, and during a drag the
// joint being dragged and the last pointer point of a whole-figure move.
struct PoseGuide {
  static constexpr double kMinScale = 0.25, kMaxScale = 3.0;

  std::optional<PoseMannequin> figure;
  QString id;
  double sizeFactor = 1.0;
  bool moveMode = false;
  std::optional<int> draggedJoint;
  std::optional<QPointF> lastDragPoint;
};

}  // namespace quvrel
