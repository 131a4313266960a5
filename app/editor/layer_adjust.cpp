// The adjustment of the current layer. The engine renders a preview on its own threads and hands
// the tiles over as they are ready, so a slider answers at once; the editor sends at most one set
// of values a frame and fetches the tiles every frame until the engine has none left for a while.
#include <QPointer>

#include "base/clock.h"
#include "bridge/engine_calls.h"
#include "editor/editor_controller.h"
#include "tools/layer_adjust_sheet.h"

namespace quvrel {

namespace {

// Frames without a new tile after which the engine is taken to be done with a preview.
constexpr int kAdjustIdleFrames = 30;

}  // namespace

void EditorController::resetLayerAdjustments() {
  const std::optional<LayerInfo> layer = currentLayer();
  if (!layer) return;
  if (layer->locked) {
    showStatus(layerLockedText(texts_));
    return;
  }
  try {
    engineResetLayerAdjustments(session_, qint32(layer->id));
  } catch (...) {
    // Said rather than thrown out of a slider's event: the adjustment simply does not start.
    reportCommandFailure(QStringLiteral("resetLayerAdjustments"), std::current_exception(), true);
    return;
  }
  adjustWaiting_ = false;
  mirror_.setAdjustmentPreview(neutralLayerAdjustments());
  notify();
}

void EditorController::previewAdjust(const LayerAdjustments& values) {
  if (!mirror_.adjustmentPreview()) {
    resetLayerAdjustments();
    if (!mirror_.adjustmentPreview()) return;
  }
  mirror_.setAdjustmentPreview(values);
  if (adjustSentThisFrame_)
    adjustWaiting_ = true;
  else
    sendAdjustPreview();
  notify();
}

bool EditorController::sendAdjustPreview() {
  adjustWaiting_ = false;
  const std::optional<LayerAdjustments> values = mirror_.adjustmentPreview();
  if (!values) return false;
  try {
    enginePreviewAdjust(session_, *values);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.previewAdjust"), std::current_exception());
    mirror_.setAdjustmentPreview(std::nullopt);
    return false;
  }
  adjustSentThisFrame_ = true;
  adjustIdleFrames_ = 0;
  scheduleRefresh();
  queueAdjustFrame();
  return true;
}

void EditorController::queueAdjustFrame() {
  if (adjustFrameQueued_ || disposed_) return;
  adjustFrameQueued_ = true;
  QPointer<EditorController> self(this);
  appTimers().afterFrame([self] {
    if (self) self->adjustFrame();
  });
}

void EditorController::adjustFrame() {
  adjustFrameQueued_ = false;
  adjustSentThisFrame_ = false;
  if (disposed_ || !mirror_.adjustmentPreview()) return;
  if (adjustWaiting_) {
    if (!sendAdjustPreview()) notify();
    return;
  }
  adjustIdleFrames_ = images_.lastRefreshTileCount() > 0 ? 0 : adjustIdleFrames_ + 1;
  if (adjustIdleFrames_ >= kAdjustIdleFrames) return;
  scheduleRefresh();
  queueAdjustFrame();
}

void EditorController::settleAdjustment() {
  if (!mirror_.adjustmentPreview()) return;
  if (adjustWaiting_ && !sendAdjustPreview()) return;
  mirror_.setAdjustmentPreview(std::nullopt);
}

void EditorController::applyLayerAdjust() {
  if (!mirror_.adjustmentPreview()) return;
  // The newest values are the ones kept; the engine waits for their whole result.
  if (adjustWaiting_ && !sendAdjustPreview()) {
    notify();
    return;
  }
  engineCommitPreview(session_);
  mirror_.setAdjustmentPreview(std::nullopt);
  showStatus(texts_.textOr(QStringLiteral("adj_applied"), QStringLiteral("Retouche appliquée")));
  syncAfterEngineEdit();
}

void EditorController::cancelLayerAdjust() {
  if (!mirror_.adjustmentPreview()) return;
  adjustWaiting_ = false;
  engineStopGradient(session_);
  mirror_.setAdjustmentPreview(std::nullopt);
  syncAfterEngineEdit();
}

}  // namespace quvrel
