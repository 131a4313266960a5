/*
 * Draws the figure from points already in canvas pixels, taking bone widths and head size from the
 * figure's height. The covered rectangle is computed with the same helpers as the painting, so a
 * change to the strokes, head or knobs in one has to be matched in the other.
 */
#include "canvas/pose_mannequin_painter.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

#include "base/bounded.h"
#include "kit/app_palette.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

using J = Joint;

// The neck to head bone has factor 0: it stays in the list for readers of poseBones, while
// painting and bounds skip it.
constexpr PoseBone kBones[] = {
    {J::pelvis, J::chest, 0.085},         {J::chest, J::neck, 0.055},         {J::neck, J::head, 0.0},
    {J::chest, J::shoulderLeft, 0.045},   {J::shoulderLeft, J::elbowLeft, 0.04}, {J::elbowLeft, J::handLeft, 0.032},
    {J::chest, J::shoulderRight, 0.045},  {J::shoulderRight, J::elbowRight, 0.04},
    {J::elbowRight, J::handRight, 0.032}, {J::pelvis, J::hipLeft, 0.05},      {J::hipLeft, J::kneeLeft, 0.048},
    {J::kneeLeft, J::footLeft, 0.036},    {J::pelvis, J::hipRight, 0.05},     {J::hipRight, J::kneeRight, 0.048},
    {J::kneeRight, J::footRight, 0.036},
};

constexpr double kOutlineWidth = 1.5;

}  // namespace

std::span<const PoseBone> poseBones() { return kBones; }

double poseFigureHeight(const PoseMannequin& shown) {
  // y grows downwards, so the larger value is the lower foot. The floor of 1 in the result covers
  // a head dragged below the feet and keeps the head radius limits positive.
  const double feet = std::max(shown.at(J::footLeft).y(), shown.at(J::footRight).y());
  return std::max(feet - shown.at(J::head).y(), 1.0);
}

double poseBoneWidth(double figureHeight, double factor) {
  // At height 400 the torso's 0.085 gives 34; at height 50 a shin's 0.036 gives 1.8, raised to 3.
  return bounded(figureHeight * factor, kPoseMinBoneWidth, kPoseMaxBoneWidth);
}

double poseHeadRadius(const PoseMannequin& shown) {
  const double h = poseFigureHeight(shown);
  return bounded(QLineF(shown.at(J::head), shown.at(J::neck)).length(), 0.05 * h, 0.2 * h);
}

QSizeF poseHeadSize(double radius) { return {1.5 * radius, 1.9 * radius}; }

QRectF poseMannequinBounds(const PoseMannequin& shown) {
  const double h = poseFigureHeight(shown);
  double widest = 0;
  for (const PoseBone& bone : kBones)
    if (bone.factor != 0) widest = std::max(widest, poseBoneWidth(h, bone.factor));
  const QSizeF head = poseHeadSize(poseHeadRadius(shown));
  // Strokes and ovals are centred on their points, so half of the largest one sticks out. At
  // height 400 with a head radius of 36, the halves are 17 for the torso, 27 and 34.2 for the head
  // and 9 for a knob, so the margin is 34.2 + 1.5 + 1 = 36.7.
  const double m = std::max({widest / 2, head.width() / 2, head.height() / 2, kPoseHighlightedKnobRadius}) +
                   kOutlineWidth + 1;
  return shown.bounds().adjusted(-m, -m, m, m);
}

void PoseMannequinPainter::paint(QPainter& p, QSizeF) const {
  if (!figure) return;
  const PoseMannequin& f = *figure;
  const QColor accent = AppPalette::current().accentStrong;
  const QColor body = withAlpha(accent, 0.5);
  const QPen outline(withAlpha(accent, 0.85), kOutlineWidth);
  const double h = poseFigureHeight(f);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  for (const PoseBone& bone : kBones) {
    if (bone.factor == 0) continue;
    p.setPen(QPen(body, poseBoneWidth(h, bone.factor), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QLineF(f.at(bone.from), f.at(bone.to)));
  }
  const QSizeF head = poseHeadSize(poseHeadRadius(f));
  p.setPen(outline);
  p.setBrush(body);
  p.drawEllipse(f.at(J::head), head.width() / 2, head.height() / 2);
  // Knobs come last so that they lie over bones and head; they keep the outline pen set for the
  // head.
  p.setBrush(QColor::fromRgba(0xCCFFFFFE));
  for (int i = 0; i < kPoseJointCount; ++i) {
    // An empty highlighted equals no index, so every knob then gets the normal radius.
    const double r = highlighted == i ? kPoseHighlightedKnobRadius : kPoseJointKnobRadius;
    p.drawEllipse(f.joints[std::size_t(i)], r, r);
  }
  p.restore();
}

}  // namespace quvrel
