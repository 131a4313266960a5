// The canvas's side of the editor besides the gesture road: hover, undo and redo, the quick tool
// ring, and the view operations of the canvas.
#include "bridge/engine_calls.h"
#include "core/app_preferences.h"
#include "editor/editor_controller.h"
#include "editor/quick_tools.h"
#include "lettering/lettering_controller.h"

namespace quvrel {

void EditorController::hoverAt(std::optional<QPointF> position) {
  // The overlay revision rises on each call, but notify() is kept for the moves where the road
  // answers true.
  if (road_.hoverAt(position)) notify();
  raiseOverlayRevision();
}

// Undo and redo share this path. The text edit, the adjustment preview and the selection
// transforms are ended before the engine steps, so none of them is carried over onto the drawing
// of another history position.
void EditorController::stepHistory(bool forward) {
  lettering().endTextEditIfEditing();
  mirror_.setAdjustmentPreview(std::nullopt);
  selection_.resetTransforms();
  try {
    if (forward ? engineRedo(session_) : engineUndo(session_)) syncAfterEngineEdit();
  } catch (...) {
    reportCommandFailure(forward ? QStringLiteral("redo") : QStringLiteral("undo"), std::current_exception(), true);
  }
  // Runs even when the engine made no step or failed, because the transforms were already reset
  // above and the selection has to be read again.
  refreshSelection();
}

std::vector<QuickRingEntry> EditorController::quickTools() { return quickToolEntries(*this); }

void EditorController::openQuickRing(QPointF centre) {
  // A gesture under way is cancelled first, so the ring does not open over a half-drawn mark.
  if (road_.gesture() != Gesture::none) cancelGesture();
  closeMenus();
  road_.quickRing().open(centre, quickTools());
  notify();
}

void EditorController::closeQuickRing() {
  road_.quickRing().closeRadialMenu();
  notify();
}

void EditorController::highlightRingEntry(std::optional<int> index) {
  // The pointer may report the same entry many times; only a change is passed on. An empty index
  // takes the highlight away.
  if (!quickRingOpen() || road_.quickRing().hovered() == index) return;
  road_.quickRing().setRadialHover(index);
  notify();
}

void EditorController::setPenTilt(float tilt, float orientation) {
  try {
    engineSetPenTilt(session_, tilt, orientation);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.setPenTilt"), std::current_exception());
  }
}

// Runs one view call of the engine and answers whether it went through. Callers that reread the
// view do so only on true. The name is journalled behind "engine.", so "zoomView" is reported as
// "engine.zoomView".
bool EditorController::moveView(const QString& name, const std::function<void()>& move) {
  // The view is the engine's: a move it cannot make leaves the view where it was.
  try {
    move();
    return true;
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.") + name, std::current_exception());
    return false;
  }
}

void EditorController::viewPan(float dx, float dy) {
  // The answer is not used: neither the pan nor the two-finger move calls refreshView() here,
  // unlike the zoom, mirror and fit.
  moveView(QStringLiteral("viewPan"), [&] { engineViewPan(session_, dx, dy); });
}

void EditorController::viewTwoFinger(QPointF a0, QPointF b0, QPointF a1, QPointF b1) {
  moveView(QStringLiteral("viewTwoFinger"), [&] {
    engineViewTwoFinger(session_, a0.x(), a0.y(), b0.x(), b0.y(), a1.x(), a1.y(), b1.x(), b1.y());
  });
}

void EditorController::zoomAt(QPointF focus, double factor) {
  if (moveView(QStringLiteral("zoomView"), [&] { engineZoomAt(session_, focus.x(), focus.y(), factor); }))
    refreshView();
}

void EditorController::zoomCentred(double factor) {
  // Does nothing until the canvas size is known. A canvas of 1200 by 800 zooms about (600, 400).
  if (const std::optional<QSizeF>& viewport = mirror_.canvasViewport())
    zoomAt(QPointF(viewport->width() / 2, viewport->height() / 2), factor);
}

void EditorController::mirrorView() {
  if (moveView(QStringLiteral("mirrorView"), [&] { engineMirrorView(session_); })) refreshView();
}

void EditorController::setViewFilter(const QString& name) {
  // Choosing the filter already shown switches it off; "aucun" is the name that stands for no
  // filter.
  const QString shown = name == guides_.viewFilter() ? QStringLiteral("aucun") : name;
  guides_.setViewFilter(shown);
  showStatus(texts_.text(shown == QLatin1String("aucun") ? QStringLiteral("filter_off") : QStringLiteral("filter_on")));
  raiseCanvasRevision();
  notify();
}

void EditorController::fitView() {
  if (moveView(QStringLiteral("fitView"), [&] { fitSheet(); })) refreshView();
}

// The engine fits the sheet to the whole canvas; it then goes into the canvas's free area, at the
// same share of that area, so that the rails and panels over the canvas hide none of it.
void EditorController::fitSheet() {
  // Needs the guard that fitView() puts around it, as each engine call here may throw. The full
  // fit must come first, because the zoom below is relative to it.
  engineFitView(session_);
  const std::optional<QSizeF>& viewport = mirror_.canvasViewport();
  if (!fitArea_ || !viewport) return;
  const QRectF view(QPointF(0, 0), *viewport);
  // The free area is cut to the canvas, so a part lying outside it does not count.
  const QRectF free = fitArea_->intersected(view);
  const double sheetWidth = engineCanvasWidth(session_), sheetHeight = engineCanvasHeight(session_);
  // Nothing is left to adjust when the free area is the whole canvas. An empty area or sheet stops
  // here too, which keeps the divisions below from dividing by zero.
  if (free.isEmpty() || free == view || sheetWidth <= 0 || sheetHeight <= 0) return;
  const double whole = std::min(view.width() / sheetWidth, view.height() / sheetHeight);
  const double inFree = std::min(free.width() / sheetWidth, free.height() / sheetHeight);
  // For a sheet of 2000 by 1000, a canvas of 1000 by 800 gives 0.5 and a free area of 600 by 800
  // gives 0.3, so the zoom factor is 0.6.
  engineZoomAt(session_, float(view.center().x()), float(view.center().y()), float(inFree / whole));
  // If that free area starts at the left edge, its centre is at x 300 and the canvas's at 500, so
  // the pan is -200 across and 0 down.
  const QPointF shift = free.center() - view.center();
  engineViewPan(session_, float(shift.x()), float(shift.y()));
}

void EditorController::setCanvasViewport(QSizeF size) {
  // An answer of false ends the call before the engine is told of a size or the view is reread.
  if (!mirror_.setCanvasViewport(size)) return;
  engineSetViewportSize(session_, size.width(), size.height());
  refreshView();
}

bool EditorController::penOnly() const { return AppPreferences::instance().values().penOnly; }

int EditorController::canvasTileSize() const {
  try {
    return int(engineTileSize(session_));
  } catch (...) {
    return 0;  // a drawing that is gone shows no tiles
  }
}

void EditorController::watchCanvas(QObject* receiver, CanvasEditorWatch watch) {
  // The receiver is the connection's context, so Qt drops the connection when it is destroyed.
  // Each lambda holds its own copy of the callback, so the watch need not outlive this call;
  // callbacks left empty are not connected.
  if (watch.canvas) connect(this, &EditorController::canvasRevisionChanged, receiver, [f = watch.canvas] { f(); });
  if (watch.overlay) connect(this, &EditorController::overlayRevisionChanged, receiver, [f = watch.overlay] { f(); });
  if (watch.changed) connect(this, &EditorController::changed, receiver, [f = watch.changed] { f(); });
}

}  // namespace quvrel
