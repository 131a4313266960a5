// The editor's commands that change the drawing: each runs its engine calls in a guard that
// journals a failure under "engine." and the command's name, then rereads the engine state.
#include <QPointer>

#include "bridge/engine_calls.h"
#include "editor/editor_controller.h"
#include "lettering/lettering_controller.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

// The common frame for a command: settle, act, reread. An exception from the action is reported
// and not passed on, so the caller cannot tell a failure from a success.
void EditorController::runEngineCommand(const QString& name, const std::function<void()>& action,
                                        std::optional<QSet<qint64>> changedLayers) {
  // The engine keeps an adjustment being tried before any other change of the drawing.
  settleAdjustment();
  try {
    action();
  } catch (...) {
    reportCommandFailure(name, std::current_exception(), true);
  }
  // Also runs after a failure, since the action may have changed part of the drawing before it
  // threw.
  syncAfterEngineEdit(std::move(changedLayers));
}

void EditorController::mergeVisible() {
  try {
    engineMergeVisible(session_);
  } catch (...) {
    // A merge that failed half-way may still have changed the layers: they are read again.
    reportCommandFailure(QStringLiteral("mergeVisible"), std::current_exception(), true);
  }
  syncAfterEngineEdit();
}

void EditorController::cropToSelection() {
  bool cropped = false;
  try {
    // The text edit ends before the crop and inside the guard, so a failure there also stops the
    // command.
    lettering().endTextEditIfEditing();
    cropped = engineCropToSelection(session_);
  } catch (...) {
    reportCommandFailure(QStringLiteral("cropToSelection"), std::current_exception(), true);
    return;
  }
  if (!cropped) return;
  // The old outline was placed on the sheet before the crop, so it goes; the view is reread last
  // because the sheet has a new size.
  selection_.clear();
  syncAfterEngineEdit();
  refreshView();
}

// There are three outcomes: a failure is reported and the state reread, an empty clipboard only
// shows a message, and a paste is synced with its selection.
void EditorController::pasteClipboard() {
  bool pasted = false;
  try {
    pasted = enginePasteClipboard(session_);
  } catch (...) {
    reportCommandFailure(QStringLiteral("pasteClipboard"), std::current_exception(), true);
    syncAfterEngineEdit();
    refreshSelection();
    return;
  }
  if (!pasted) {
    showStatus(texts_.textOr(QStringLiteral("sel_clipboard_empty"), QStringLiteral("Rien à coller")));
    return;
  }
  // A selection tool already in hand, such as the lasso, is kept; any other tool gives way to the
  // rectangle. The pasted piece then starts from the identity transform, not from what an earlier
  // selection had.
  if (!tools_.isSelectionTool()) selectTool(tool_ids::rectangleSelection);
  selection_.setTransform(SelectionState::identityTransform());
  syncAfterEngineEdit();
  refreshSelection();
}

void EditorController::copyOrCutSelection(bool cut) {
  bool done = false;
  try {
    done = cut ? engineCutSelection(session_) : engineCopySelection(session_);
  } catch (...) {
    reportCommandFailure(cut ? QStringLiteral("cutSelection") : QStringLiteral("copySelection"),
                         std::current_exception(), true);
    syncAfterEngineEdit();
    return;
  }
  // False means nothing was copied or cut, so there is nothing to reread.
  if (!done) return;
  // Only a cut gives up the outline; a copy keeps it. Clearing has its own guard because the cut
  // is already done: if clearing fails, the path is still forgotten and the layers are still
  // synced.
  if (cut) {
    try {
      engineClearSelection(session_);
    } catch (...) {
      reportCommandFailure(QStringLiteral("cutSelection"), std::current_exception(), false);
    }
    selection_.forgetPath();
  }
  syncAfterEngineEdit();
}

void EditorController::deleteSelection() {
  try {
    engineDeleteSelection(session_);
  } catch (...) {
    reportCommandFailure(QStringLiteral("deleteSelection"), std::current_exception(), true);
  }
  // Tried even when the deletion failed. Both failures are journalled under the command's name,
  // and the path is forgotten in each case.
  try {
    engineClearSelection(session_);
  } catch (...) {
    reportCommandFailure(QStringLiteral("deleteSelection"), std::current_exception(), false);
  }
  selection_.forgetPath();
  syncAfterEngineEdit();
}

void EditorController::fillSelection() {
  bool filled = false;
  try {
    // The cast keeps the 32 bits of the colour: opaque black, 0xFF000000, arrives as the negative
    // number -16777216.
    filled = engineFillSelection(session_, qint32(tools_.colour()));
  } catch (...) {
    reportCommandFailure(QStringLiteral("fillSelection"), std::current_exception(), true);
    return;
  }
  if (!filled) return;
  selection_.setTransform(SelectionState::identityTransform());
  syncAfterEngineEdit();
  refreshSelection();
}

// Changes the line colour, the line width or both on the current layer, and does nothing when that
// layer has no lines. A value left out keeps the layer's own: passing only a width of 3 leaves the
// colour alone.
void EditorController::redrawLines(std::optional<quint32> colour, std::optional<double> width) {
  std::optional<LayerInfo> layer = currentLayer();
  if (!layer || !layer->lines) return;
  LayerInfo updated = *layer;
  updated.lineColour = colour.value_or(layer->lineColour);
  updated.lineWidth = width.value_or(layer->lineWidth);
  // The updated entry hands the new width and colour to the engine before it redraws; the engine
  // makes the two one step to undo.
  runEngineCommand(QStringLiteral("redrawLines"), [&] {
    engineUpdateLayer(session_, updated);
    // The mirror takes the entry only after the engine accepted it; if the update throws, this
    // line and the redraw are both skipped.
    mirror_.replaceLayer(updated);
    engineRedrawLayerLines(session_, qint32(updated.id));
  });
}

void EditorController::clearAllLayers() {
  int locked = 0;
  // The loop walks its own copy of the list, so it stays valid if the mirror's layers are replaced
  // meanwhile. A layer that fails is reported and the next ones are still cleared.
  for (const LayerInfo& layer : QList<LayerInfo>(mirror_.layers())) {
    if (layer.locked) {
      ++locked;
      continue;
    }
    try {
      engineClearLayer(session_, qint32(layer.id));
    } catch (...) {
      reportEngineFailure(QStringLiteral("engine.clearLayer"), std::current_exception());
    }
  }
  // One message is shown however many layers were locked.
  if (locked > 0) showStatus(layerLockedText(texts_));
  syncAfterEngineEdit();
}

void EditorController::placeRuler(QPointF start, QPointF end) {
  // Any kind other than "ellipse" is placed as a straight ruler. An engine exception passes to the
  // caller, and the ruler is then not reread.
  if (guides_.rulerKind() == QLatin1String("ellipse"))
    enginePlaceEllipseRuler(session_, start.x(), start.y(), end.x(), end.y());
  else
    enginePlaceStraightRuler(session_, start.x(), start.y(), end.x(), end.y());
  refreshRuler();
}

// Hands the engine the whole transform kept in selection_, not a step, so callers change
// selection_ first and then call this. A failure is reported, and the selection is reread either
// way.
void EditorController::placeSelection() {
  try {
    enginePlaceSelection(session_, selection_.transform());
  } catch (...) {
    reportCommandFailure(QStringLiteral("placeSelection"), std::current_exception(), true);
  }
  scheduleRefresh();
  refreshSelection();
}

void EditorController::flipSelection(bool horizontal) {
  selection_.flip(horizontal);
  placeSelection();
}

void EditorController::rotateSelectionQuarter() {
  selection_.turnQuarter();
  placeSelection();
}

void EditorController::resetSelectionTransform() {
  selection_.resetSizeAndAngle();
  placeSelection();
}

void EditorController::toggleDistort() {
  // Only the editor's own state changes here; the engine is not called until a placement follows.
  selection_.toggleDistort();
  notify();
}

bool EditorController::canPaste() {
  try {
    return engineCanPaste(session_);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.canPaste"), std::current_exception());
    // A failed question counts as nothing to paste.
    return false;
  }
}

void EditorController::dropSelection() {
  // Each step on its own: the outline goes whatever the engine answers.
  try {
    engineReleaseSelection(session_);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.releaseSelection"), std::current_exception());
  }
  try {
    engineClearSelection(session_);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.clearSelection"), std::current_exception());
  }
  selection_.clear();
  // The sync comes last, so one reread covers both engine steps.
  syncAfterEngineEdit();
}

QCoro::Task<> confirmClearDrawing(EditorController& editor, DocumentDialogs& dialogs) {
  // The editor may be destroyed while the dialog is open. After the wait only this pointer is
  // used, not the editor or texts references.
  QPointer<EditorController> self(&editor);
  editor.closeMenus();
  const UiText& texts = editor.texts();
  auto asking = dialogs.confirm(QString(), texts.textOr(QStringLiteral("clear_confirm"), QStringLiteral("Effacer tout le dessin ?")),
                                texts.textOr(QStringLiteral("clear"), QStringLiteral("Tout effacer")),
                                texts.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")));
  const bool confirmed = co_await std::move(asking);
  // A refusal and a vanished editor both end here with the drawing untouched.
  if (!confirmed || !self) co_return;
  self->clearAllLayers();
}

}  // namespace quvrel
