// How the editor's mirrors of the engine are brought up to date after an edit: the tiles once per
// frame and the thumbnails later (both by the canvas images), the engine state at once.
#include "bridge/engine_calls.h"
#include "editor/editor_controller.h"
#include "lettering/lettering_controller.h"

namespace quvrel {

void EditorController::syncAfterEngineEdit(std::optional<QSet<qint64>> changedLayers) {
  scheduleRefresh();
  refreshLetteringItems();
  reloadEngineState(std::move(changedLayers));
}

void EditorController::refreshLetteringItems() {
  try {
    lettering().refreshItemPictures();
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.letteringItems"), std::current_exception());
  }
}

void EditorController::resetLetteringItems() {
  try {
    lettering().resetItemPictures();
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.letteringItems"), std::current_exception());
  }
}

void EditorController::paintLetteringItems(QPainter& painter, const QRectF& visible) const {
  if (lettering_) lettering_->paintItems(painter, QSizeF(canvasSize()), visible);
}

void EditorController::paintLetteringOverlay(QPainter& painter) const {
  if (lettering_) lettering_->paintSelectionOverlay(painter);
}

QRectF EditorController::letteringOverlayBounds() const {
  return lettering_ ? lettering_->selectionOverlayBounds() : QRectF();
}

QList<LetteringMark> EditorController::letteringMarks() const {
  QList<LetteringMark> marks;
  if (!lettering_) return marks;
  for (const LetteringItemStamp& item : lettering_->items()) {
    const auto picture = lettering_->pictures().constFind(item.id);
    if (picture == lettering_->pictures().constEnd()) continue;
    // The hint of a selected blank bubble changes what the item shows without a new revision.
    const quint64 hinted = lettering_->showsHint(item.id) ? quint64(1) << 63 : 0;
    marks.append({item.id, picture->revision ^ hinted, lettering_->itemBoundsOnSheet(item)});
  }
  return marks;
}

void EditorController::reloadEngineState(std::optional<QSet<qint64>> changedLayers) {
  if (mirror_.readSize(session_)) {
    images_.keepGrid(mirror_.canvasSize(), engineTileSize(session_));
    raiseCanvasRevision();
  }
  mirror_.readState(session_);
  if (selection_.exists()) readSelection();
  notify();
  images_.thumbnailsChanged(changedLayers);
}

void EditorController::refreshLayerState() {
  refreshLetteringItems();
  mirror_.readHistoryFlags(session_);
  notify();
}

void EditorController::readSelection() {
  try {
    std::optional<SelectionPath> outline = engineSelectionOutline(session_);
    // Nothing floats in the engine (a placing was refused, or the engine placed the piece before
    // another edit): the pending transform starts again from the selection as it stands.
    if (outline && !outline->flag2) selection_.setTransform(SelectionState::identityTransform());
    selection_.setOutline(std::move(outline), engineSelectionCompanion(session_));
  } catch (...) {
    // The drawing goes on without an outline the engine cannot give.
    selection_.forgetOutline();
    reportEngineFailure(QStringLiteral("engine.selectionOutline"), std::current_exception());
  }
}

void EditorController::readRulerPoints() {
  try {
    guides_.setRulerPoints(engineRulerPoints(session_));
  } catch (...) {
    guides_.setRulerPoints({});
    reportEngineFailure(QStringLiteral("engine.rulerPoints"), std::current_exception());
  }
}

void EditorController::refreshView() {
  const bool viewMoved = mirror_.readView(session_);
  // The engine hands out first the waiting tiles that the view now shows.
  if (viewMoved) scheduleRefresh();
  if (selection_.exists()) readSelection();
  // The ruler is drawn in canvas pixels; the vanishing points stay on the sheet and need nothing.
  if (!guides_.rulerPoints().isEmpty() || guides_.rulerKind() == QLatin1String("droite") ||
      guides_.rulerKind() == QLatin1String("ellipse"))
    readRulerPoints();
  tools_.setBrushCursorSize(engineBrushCursorSize(session_));
  raiseCanvasRevision();
  Q_EMIT viewRevisionChanged(++viewRevision_);
  if (viewMoved) notify();
}

void EditorController::refreshSelection() {
  readSelection();
  raiseCanvasRevision();
  notify();
}

void EditorController::refreshRuler() {
  readRulerPoints();
  if (guides_.rulerKind() == QLatin1String("perspective")) {
    QList<float> values;
    try {
      values = engineVanishingPoints(session_);
    } catch (...) {
      reportEngineFailure(QStringLiteral("engine.vanishingPoints"), std::current_exception());
    }
    guides_.setVanishingPointValues(values);
  }
  raiseCanvasRevision();
}

}  // namespace quvrel
