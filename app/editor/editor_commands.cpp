// The editor's commands that change the drawing: each runs its engine calls in a guard that
// journals a failure under "engine." and the command's name, then rereads the engine state.
#include <QPointer>

#include "bridge/engine_calls.h"
#include "core/error_phrases.h"
#include "core/error_report.h"
#include "base/errors.h"
#include "editor/editor_controller.h"
#include "lettering/lettering_controller.h"

namespace quvrel {

namespace {

const QLatin1String kNotImplemented("not implemented: ");
const QLatin1String kNoErrorType("declares no error type: ");

}  // namespace

std::optional<QString> missingEngineCall(const std::exception_ptr& error) {
  const QString text = errorText(error);
  QString message = engineMessageOf(text);
  // A call that declares no error type carries the engine's reply as hex bytes: the action
  // byte, then the message as a length and its UTF-8 bytes.
  const qsizetype hex = text.indexOf(kNoErrorType);
  if (hex >= 0) {
    const QByteArray reply = QByteArray::fromHex(text.mid(hex + kNoErrorType.size()).toLatin1());
    const qsizetype at = reply.indexOf(QByteArrayView(kNotImplemented.data(), kNotImplemented.size()));
    if (at < 0) return std::nullopt;
    message = QString::fromUtf8(reply.mid(at));
  }
  if (!message.startsWith(kNotImplemented)) return std::nullopt;
  return message;
}

void EditorController::reportEngineFailure(const QString& tag, const std::exception_ptr& error) {
  if (const std::optional<QString> missing = missingEngineCall(error)) {
    if (missingReported_.contains(*missing)) return;
    missingReported_.insert(*missing);
    // Journalled readably, whatever form the bridge carried it in.
    reportError(tag, *missing, errorStackTrace(error));
    return;
  }
  reportError(tag, error);
}

QString EditorController::failureStatusText(const std::exception_ptr& error) const {
  if (const std::optional<QString> missing = missingEngineCall(error)) return *missing;
  const QString message = engineMessageOf(errorText(error));
  // The one refusal the user meets while drawing is said in their language.
  if (message.contains(QLatin1String(error_phrases::layerLocked.data(), qsizetype(error_phrases::layerLocked.size()))))
    return texts_.textOr(QStringLiteral("layer_locked"), QStringLiteral("Calque verrouillé"));
  return message;
}

void EditorController::reportCommandFailure(const QString& name, const std::exception_ptr& error, bool showText) {
  reportEngineFailure(QStringLiteral("engine.") + name, error);
  if (showText) showStatus(failureStatusText(error));
}

void EditorController::runEngineCommand(const QString& name, const std::function<void()>& action,
                                        std::optional<QSet<qint64>> changedLayers) {
  try {
    action();
  } catch (...) {
    reportCommandFailure(name, std::current_exception(), true);
  }
  syncAfterEngineEdit(std::move(changedLayers));
}

void EditorController::mergeVisible() {
  try {
    engineMergeVisible(session_);
  } catch (...) {
    reportCommandFailure(QStringLiteral("mergeVisible"), std::current_exception(), true);
    return;
  }
  syncAfterEngineEdit();
}

void EditorController::cropToSelection() {
  bool cropped = false;
  try {
    lettering().endTextEditIfEditing();
    cropped = engineCropToSelection(session_);
  } catch (...) {
    reportCommandFailure(QStringLiteral("cropToSelection"), std::current_exception(), true);
    return;
  }
  if (!cropped) return;
  selectionOutline_.reset();
  selectionCompanion_.reset();
  selectionTransform_ = identityTransform();
  syncAfterEngineEdit();
  refreshView();
}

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
  if (!isSelectionTool()) selectTool(QStringLiteral("selRect"));
  selectionTransform_ = identityTransform();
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
  if (!done) return;
  if (cut) {
    try {
      engineClearSelection(session_);
    } catch (...) {
      reportCommandFailure(QStringLiteral("cutSelection"), std::current_exception(), false);
    }
    selectionOutline_.reset();
  }
  syncAfterEngineEdit();
}

void EditorController::deleteSelection() {
  try {
    engineDeleteSelection(session_);
  } catch (...) {
    reportCommandFailure(QStringLiteral("deleteSelection"), std::current_exception(), true);
  }
  try {
    engineClearSelection(session_);
  } catch (...) {
    reportCommandFailure(QStringLiteral("deleteSelection"), std::current_exception(), false);
  }
  selectionOutline_.reset();
  syncAfterEngineEdit();
}

void EditorController::fillSelection() {
  bool filled = false;
  try {
    filled = engineFillSelection(session_, qint32(colour_));
  } catch (...) {
    reportCommandFailure(QStringLiteral("fillSelection"), std::current_exception(), true);
    return;
  }
  if (!filled) return;
  selectionTransform_ = identityTransform();
  syncAfterEngineEdit();
  refreshSelection();
}

void EditorController::redrawLines(std::optional<quint32> colour, std::optional<double> width) {
  std::optional<LayerInfo> layer = currentLayer();
  if (!layer || !layer->lines) return;
  LayerInfo updated = *layer;
  updated.lineColour = colour.value_or(layer->lineColour);
  updated.lineWidth = width.value_or(layer->lineWidth);
  try {
    // Selecting the updated entry hands the new width and colour to the engine before it redraws.
    engineSelectLayer(session_, updated);
    for (LayerInfo& entry : layers_)
      if (entry.id == updated.id) entry = updated;
    engineRedrawLayerLines(session_, qint32(updated.id));
  } catch (...) {
    reportCommandFailure(QStringLiteral("redrawLines"), std::current_exception(), true);
    return;
  }
  syncAfterEngineEdit();
}

void EditorController::setPaintingMask(qint32 layerId, bool on) {
  try {
    engineSetLayerFlag(session_, layerId);
    engineSetPaintingMask(session_, layerId, on);
  } catch (...) {
    reportCommandFailure(QStringLiteral("setPaintingMask"), std::current_exception(), true);
  }
  reloadEngineState(QSet<qint64>{});
}

void EditorController::resetLayerAdjustments() {
  const std::optional<LayerInfo> layer = currentLayer();
  if (layer && layer->locked) {
    showStatus(texts_.textOr(QStringLiteral("layer_locked"), QStringLiteral("Calque verrouillé")));
    return;
  }
  const LayerAdjustments neutral;
  try {
    enginePreviewAdjust(session_, neutral);
    adjustmentPreview_ = neutral;
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.previewAdjust"), std::current_exception());
    adjustmentPreview_.reset();
  }
}

void EditorController::previewAdjust(const LayerAdjustments& value) {
  if (!adjustmentPreview_) {
    resetLayerAdjustments();
    if (!adjustmentPreview_) return;
  }
  adjustmentPreview_ = value;
  try {
    enginePreviewAdjust(session_, value);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.previewAdjust"), std::current_exception());
    adjustmentPreview_.reset();
  }
  scheduleRefresh();
  notify();
}

void EditorController::clearAllLayers() {
  int locked = 0;
  for (const LayerInfo& layer : QList<LayerInfo>(layers_)) {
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
  if (locked > 0) showStatus(texts_.textOr(QStringLiteral("layer_locked"), QStringLiteral("Calque verrouillé")));
  syncAfterEngineEdit();
}

QCoro::Task<> confirmClearDrawing(EditorController& editor, DocumentDialogs& dialogs) {
  QPointer<EditorController> self(&editor);
  editor.closeMenus();
  const UiText& texts = editor.texts();
  auto asking = dialogs.confirm(QString(), texts.textOr(QStringLiteral("clear_confirm"), QStringLiteral("Effacer tout le dessin ?")),
                                texts.textOr(QStringLiteral("clear"), QStringLiteral("Tout effacer")),
                                texts.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")));
  const bool confirmed = co_await std::move(asking);
  if (!confirmed || !self) co_return;
  self->clearAllLayers();
}

}  // namespace quvrel
