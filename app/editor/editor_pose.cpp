// The editor's side of the pose mannequin. The figure is kept in sheet pixels and shown through
// the view; what the artist does to it (placing, picking, scaling, mirroring) happens where it
// shows on the canvas, so that its pick radius and its placing follow the screen, not the zoom.
#include <cmath>

#include "base/bounded.h"
#include "editor/editor_controller.h"

namespace quvrel {

namespace {

// Places, changes and picks the one pose figure held by guides_. Scaling and mirroring map it to
// canvas pixels, change it there and map it back to the sheet, while moves map only the pointer
// positions. Picking goes through shownPose, so distances are measured as seen on screen. Changes
// to the figure raise the canvas revision for the repaint and then notify.
const QString kPoseKind = QStringLiteral("pose");

}  // namespace

// Choosing the shown pose again removes it; another id replaces the figure with a fresh one at
// scale 1, so joint changes, scaling and mirroring of the former figure are lost.
void EditorController::togglePose(const QString& id) {
  PoseGuide& pose = guides_.pose();
  if (pose.figure && pose.id == id) {
    pose.figure.reset();
    pose.id.clear();
    pose.sizeFactor = 1.0;
    pose.moveMode = false;
    pose.draggedJoint.reset();
    // The guide window may be showing another guide, which must stay open.
    if (guides_.guideWindowKind() == kPoseKind) closeGuideWindow();
    showStatus(texts_.text(QStringLiteral("pose_off")));
  } else {
    const QRectF box = poseBoxIn(canvasViewport().value_or(QSizeF(1200, 800)));
    // The box is measured on the canvas, so a new figure appears at the same size on screen at any
    // zoom.
    pose.figure = poseFigureInBox(id, box).mapped(mirror_.canvasToSheet());
    pose.id = id;
    pose.sizeFactor = 1.0;
    showStatus(texts_.text(QStringLiteral("pose_on")));
  }
  raiseCanvasRevision();
  notify();
}

// The factor is absolute, measured from the size at placing, not from the present size. It is
// limited to the allowed range, and a value that is not finite is refused first.
void EditorController::setPoseScale(double factor) {
  PoseGuide& pose = guides_.pose();
  if (!std::isfinite(factor)) return;
  const double s = bounded(factor, PoseGuide::kMinScale, PoseGuide::kMaxScale);
  if (!pose.figure || s == pose.sizeFactor) return;
  PoseMannequin shown = pose.figure->mapped(mirror_.sheetToCanvas());
  // Only the ratio is applied, as the figure already carries the old factor: going from 1.5 to 1.2
  // scales it by 0.8.
  shown.scaleAboutCentre(s / pose.sizeFactor);
  pose.figure = shown.mapped(mirror_.canvasToSheet());
  pose.sizeFactor = s;
  raiseCanvasRevision();
  notify();
}

void EditorController::mirrorPose() {
  PoseGuide& pose = guides_.pose();
  if (pose.figure) {
    PoseMannequin shown = pose.figure->mapped(mirror_.sheetToCanvas());
    shown.mirror();
    pose.figure = shown.mapped(mirror_.canvasToSheet());
  }
  raiseCanvasRevision();
  notify();
}

void EditorController::togglePoseMove() {
  guides_.pose().moveMode = !guides_.pose().moveMode;
  notify();
}

// Gives a mapped copy in canvas pixels; changing it does not change the stored figure.
std::optional<PoseMannequin> EditorController::shownPose() const {
  const std::optional<PoseMannequin>& figure = guides_.pose().figure;
  if (!figure) return std::nullopt;
  return figure->mapped(mirror_.sheetToCanvas());
}

std::optional<int> EditorController::poseJointAt(QPointF position) const {
  const std::optional<PoseMannequin> shown = shownPose();
  return shown ? poseJointNear(*shown, position) : std::nullopt;
}

bool EditorController::isNearPose(QPointF position) const {
  const std::optional<PoseMannequin> shown = shownPose();
  return shown && isNearPoseFigure(*shown, position);
}

// Takes the position in canvas pixels and maps only that point, as the joints are stored on the
// sheet.
void EditorController::movePoseJoint(int index, QPointF position) {
  if (std::optional<PoseMannequin>& figure = guides_.pose().figure)
    figure->moveJoint(index, mirror_.canvasToSheet().map(position));
  raiseCanvasRevision();
  notify();
}

// The first call of a drag, with no last point yet, only records where the pointer is; later calls
// move the figure by the step since then.
void EditorController::dragPoseFigure(QPointF position) {
  PoseGuide& pose = guides_.pose();
  if (pose.figure && pose.lastDragPoint) {
    const QTransform toSheet = mirror_.canvasToSheet();
    // Both points are mapped before subtracting, so the view's offset cancels out. At a plain zoom
    // of 2, a step of 10 canvas pixels moves the figure by 5 sheet pixels.
    translatePoints(*pose.figure, toSheet.map(position) - toSheet.map(*pose.lastDragPoint));
  }
  pose.lastDragPoint = position;
  raiseCanvasRevision();
  notify();
}

}  // namespace quvrel
