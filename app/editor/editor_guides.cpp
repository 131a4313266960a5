// The editor's side of the drawing guides: the guide mode and the perspective (its points kept in
// sheet pixels, in the editor as on the wire, and shown through the view), the guide window, the
// symmetry and the guide template. Every change of the perspective reaches the engine through
// syncPerspective. The pose mannequin has its own file, editor_pose.cpp.
#include <cmath>

#include "base/bounded.h"
#include "bridge/engine_calls.h"
#include "canvas/guide_markers.h"
#include "canvas/guide_templates.h"
#include "editor/editor_controller.h"
#include "workspace/workspace_layout.h"

namespace quvrel {

namespace {

// Keeps the drawing guides in guides_ and passes ruler, perspective and symmetry changes to the
// engine, while the template stays on the editor's side. Perspective edits replace the point list
// in guides_ and then call syncPerspective, which sends the points and reads back through
// refreshRuler what the engine holds. Positions from the pointer arrive in canvas pixels and are
// mapped with mirror_ before they are stored as sheet pixels. Engine commands go through
// runGuideCommand, so a throwing call is reported and the method that made it carries on.
const QString kNoGuide = QStringLiteral("aucune");
const QString kPerspective = QStringLiteral("perspective");

}  // namespace

// Gathers what the canvas paints into one value. Units are mixed: the ruler outline is in canvas
// pixels, while the vanishing points and the pose figure are in sheet pixels and still have to be
// mapped through the view.
CanvasGuides EditorController::canvasGuides() const {
  CanvasGuides g;
  g.templateKey = guides_.currentTemplate();
  g.templatePosition = guides_.templatePosition();
  g.templateScale = guides_.templateScale();
  g.templatePlacing = guides_.templatePlacing();
  g.rulerOutline = guides_.rulerPoints();
  g.rulerMode = guides_.rulerKind();
  g.vanishingPoints = guides_.vanishingPoints();
  g.draggedVanishingPoint = guides_.draggedPoint();
  const PoseGuide& pose = guides_.pose();
  g.pose = pose.figure;
  // The joint being dragged, or else the one under the pointer.
  g.highlightedJoint = pose.draggedJoint;
  if (!g.highlightedJoint && road_.hoverPosition()) g.highlightedJoint = poseJointAt(*road_.hoverPosition());
  return g;
}

// Works as a toggle: choosing the mode that is already on falls through to the same branch as
// "aucune" and clears the ruler. Perspective gets its points at once from a preset, whereas
// another ruler waits in placing mode until it is set on the canvas.
void EditorController::setRulerMode(const QString& mode) {
  if (mode != kNoGuide && mode != guides_.rulerKind()) {
    guides_.setRulerKind(mode);
    if (mode == kPerspective) {
      guides_.setRulerPlacing(false);
      const qsizetype held = guides_.vanishingPoints().size();
      // The number of points already held picks the preset, so three held points give the
      // three-point layout again; with none held it starts from two. The layout itself is always a
      // fresh one.
      applyPerspectivePreset(held > 0 ? int(held) : 2);
      showStatus(texts_.text(QStringLiteral("perspective_set")));
    } else {
      guides_.setRulerPlacing(true);
      // Until the new ruler is placed the engine guides nothing, so that the marks follow only
      // what the canvas shows.
      runGuideCommand(QStringLiteral("clearRuler"), [this] { engineClearRuler(session_); });
      // Reads the outline back after the clear, so that the previous ruler's points do not stay on
      // the canvas under the new mode.
      refreshRuler();
      showStatus(texts_.text(QStringLiteral("ruler_place")));
    }
    notify();
    return;
  }
  // Off, or the current mode chosen again.
  guides_.clearRuler();
  // Only a window showing the perspective is closed; one opened for another kind of guide stays.
  if (guides_.guideWindowKind() == kPerspective) closeGuideWindow();
  runGuideCommand(QStringLiteral("clearRuler"), [this] { engineClearRuler(session_); });
  refreshRuler();
  showStatus(texts_.text(QStringLiteral("ruler_off")));
  notify();
}

void EditorController::applyPerspectivePreset(int count) {
  // Falls back to an area of 1200 by 800 while the canvas has no viewport to report.
  const PerspectiveLayout layout = perspectivePreset(count, canvasViewport().value_or(QSizeF(1200, 800)));
  // Laid out in the drawing area as it shows the sheet now, and kept on the sheet.
  const QTransform toSheet = mirror_.canvasToSheet();
  QList<QPointF> points;
  for (const QPointF& p : layout.points) points.append(toSheet.map(p));
  guides_.setVanishingPoints(std::move(points));
  guides_.setHorizonFlags(layout.onHorizon);
  // Has to come before syncPerspective, because refreshRuler reads the vanishing points back only
  // while the kind is perspective.
  guides_.setRulerKind(kPerspective);
  guides_.setRulerPlacing(false);
  syncPerspective();
}

// Averages the heights of the points flagged as lying on the horizon: flagged points at y 300 and
// 340 give 320. With no flag set the first point's height stands in, and with no points the result
// is -1. The flags are looked up by index, so the order of the points must not change without
// them.
double EditorController::horizonHeight() const {
  const QList<QPointF>& points = guides_.vanishingPoints();
  if (points.isEmpty()) return -1;
  double sum = 0;
  int flagged = 0;
  for (qsizetype i = 0; i < points.size(); ++i) {
    if (!guides_.onHorizon(i)) continue;
    sum += points[i].y();
    ++flagged;
  }
  return flagged > 0 ? sum / flagged : points.front().y();
}

// Sets the flagged points to their common mean height, so 300 and 340 both become 320. Unflagged
// points keep their place.
void EditorController::levelHorizon() {
  const double y = horizonHeight();
  if (guides_.vanishingPoints().isEmpty() || y < 0) return;
  QList<QPointF> points = guides_.vanishingPoints();
  for (qsizetype i = 0; i < points.size(); ++i)
    if (guides_.onHorizon(i)) points[i].setY(y);
  guides_.setVanishingPoints(std::move(points));
  syncPerspective();
}

// Shifts the flagged points by one common distance, so a tilted horizon keeps its tilt. With
// points at 300 and 340 the mean is 320; a height of 400 gives a shift of 80 and moves them to 380
// and 420.
void EditorController::moveHorizon(double height) {
  const double y = horizonHeight();
  if (guides_.vanishingPoints().isEmpty() || y < 0 || !std::isfinite(height)) return;
  const double d = height - y;
  if (d == 0) return;
  QList<QPointF> points = guides_.vanishingPoints();
  for (qsizetype i = 0; i < points.size(); ++i)
    if (guides_.onHorizon(i)) points[i].ry() += d;
  guides_.setVanishingPoints(std::move(points));
  syncPerspective();
}

void EditorController::togglePerspectiveVerticals() {
  guides_.setVerticals(!guides_.verticals());
  syncPerspective();
}

void EditorController::syncPerspective() {
  QList<float> flat;
  // Flattened to x, y pairs in list order, so (100, 50) and (900, 50) become 100, 50, 900, 50.
  for (const QPointF& p : guides_.vanishingPoints()) flat << float(p.x()) << float(p.y());
  runGuideCommand(QStringLiteral("perspectivePoints"),
                  [&] { enginePerspectivePoints(session_, flat, guides_.verticals()); });
  // Runs even if the command failed, which brings the editor back to the points the engine really
  // has. It also raises the canvas revision, so none is raised here.
  refreshRuler();
  notify();
}

// Compares in canvas pixels, so the reach around a point stays the same on screen at any zoom.
std::optional<int> EditorController::vanishingPointAt(QPointF position) const {
  if (!guides_.perspective()) return std::nullopt;
  const QTransform toCanvas = mirror_.sheetToCanvas();
  std::vector<QPointF> shown;
  for (const QPointF& p : guides_.vanishingPoints()) shown.push_back(toCanvas.map(p));
  return vanishingPointNear(shown, position);
}

// Takes the position in canvas pixels. An index outside the list, as from a point that has since
// gone, changes nothing.
void EditorController::setVanishingPoint(int index, QPointF position) {
  QList<QPointF> points = guides_.vanishingPoints();
  if (index < 0 || index >= points.size()) return;
  points[index] = mirror_.canvasToSheet().map(position);
  guides_.setVanishingPoints(std::move(points));
  syncPerspective();
}

void EditorController::openGuideWindow(const QString& kind, std::optional<QPointF> position) {
  guides_.setGuideWindowKind(kind);
  // The suggested position counts only while the window has none; reopening it or switching its
  // kind leaves it where it was put.
  if (position && !guides_.guideWindowPosition()) guides_.setGuideWindowPosition(*position);
  notify();
}

// Also ends the pose's move mode. Without an open window it returns before touching that mode or
// notifying.
void EditorController::closeGuideWindow() {
  if (guides_.guideWindowKind().isEmpty()) return;
  guides_.setGuideWindowKind(QString());
  guides_.pose().moveMode = false;
  notify();
}

std::optional<QPointF> EditorController::guideWindowOffset() const { return guides_.guideWindowPosition(); }

void EditorController::setGuideWindowOffset(QPointF offset) {
  guides_.setGuideWindowPosition(offset);
  notify();
}

// A count of 0 turns the symmetry off; the count goes to the engine unchanged.
void EditorController::setSymmetry(int count) {
  guides_.setSymmetry(count);
  runGuideCommand(QStringLiteral("setSymmetry"), [&] { engineSetSymmetry(session_, count); });
  showStatus(texts_.text(count != 0 ? QStringLiteral("symmetry_on") : QStringLiteral("symmetry_off")));
  notify();
}

std::optional<QString> EditorController::templateKey() const {
  // A key the catalogue does not know shows no template.
  return findGuideTemplate(guides_.currentTemplate()) ? guides_.currentTemplate() : std::nullopt;
}

// The engine is not told about templates, so the raised canvas revision is what gets the change
// painted.
void EditorController::chooseTemplate(std::optional<QString> key) {
  guides_.chooseTemplate(std::move(key));
  raiseCanvasRevision();
  notify();
}

void EditorController::resetTemplatePlacement() {
  guides_.placeTemplate(QPointF(0.5, 0.5), 1.0);
  raiseCanvasRevision();
  notify();
}

void EditorController::setTemplateScale(double scale) {
  // Position and scale are set by one call, so the current position is handed back to keep it.
  guides_.placeTemplate(guides_.templatePosition(), scale);
  raiseCanvasRevision();
  notify();
}

// Runs the action before returning, which is why callers can capture locals by reference. Nothing
// thrown by the action leaves this method, so code after the call must not assume that the command
// succeeded.
void EditorController::runGuideCommand(const QString& name, const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    reportCommandFailure(name, std::current_exception(), true);
  }
}

}  // namespace quvrel
