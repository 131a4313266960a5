#pragma once

#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <span>

#include "canvas/pose_mannequin.h"

namespace quvrel {

// The mannequin over the canvas: thick translucent bones, an oval head and a knob at each joint,
// all in logical pixels of the screen, so that the figure reads the same at every zoom.
inline constexpr double kPoseJointKnobRadius = 6;
inline constexpr double kPoseHighlightedKnobRadius = 9;
inline constexpr double kPoseMinBoneWidth = 3, kPoseMaxBoneWidth = 60;

// One bone: from one joint to another, its width a share of the figure's height (0: not drawn,
// the head's oval stands in for the neck).
struct PoseBone {
  Joint from, to;
  double factor;
};
// The fifteen bones in drawing order.
std::span<const PoseBone> poseBones();

// The figure's height as drawn: from the head down to the lower foot, at least 1.
double poseFigureHeight(const PoseMannequin& shown);
// A bone's width for a figure of that height, kept within 3..60.
double poseBoneWidth(double figureHeight, double factor);
// The head's radius: its distance to the neck, kept within 0.05 and 0.2 of the figure's height;
// the oval is 1.5 radii wide and 1.9 tall.
double poseHeadRadius(const PoseMannequin& shown);
QSizeF poseHeadSize(double radius);
// What the drawn figure covers.
QRectF poseMannequinBounds(const PoseMannequin& shown);

// The painter of a figure given in canvas pixels, with the joint under the pointer or being
// dragged drawn larger; nothing without a figure.
struct PoseMannequinPainter {
  std::optional<PoseMannequin> figure;
  std::optional<int> highlighted;

  bool operator==(const PoseMannequinPainter&) const = default;
  void paint(QPainter& p, QSizeF size) const;
  QRectF bounds() const { return figure ? poseMannequinBounds(*figure) : QRectF(); }
};

}  // namespace quvrel
