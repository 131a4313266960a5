/*
 * The read methods copy the engine's answers into members, and the getters serve those copies
 * without calling the engine. A copy is as old as its last read, so an engine change appears here
 * once the matching method has run. The sheet's size is read apart from the rest: readState leaves
 * it alone.
 */
#include "editor/engine_mirror.h"

#include "bridge/engine_calls.h"

namespace quvrel {

namespace {

bool sameView(const ViewState& a, const ViewState& b) {
  return a.scale == b.scale && a.value2 == b.value2 && a.flag3 == b.flag3 && a.transform == b.transform;
}

}  // namespace

std::optional<LayerInfo> EngineMirror::currentLayer() const {
  for (const LayerInfo& layer : layers_)
    if (qint64(layer.id) == currentLayerId_) return layer;
  return std::nullopt;
}

bool EngineMirror::readSize(const DrawingSession& session) {
  const QSize size(int(engineCanvasWidth(session)), int(engineCanvasHeight(session)));
  if (size == canvasSize_) return false;
  canvasSize_ = size;
  return true;
}

void EngineMirror::readState(const DrawingSession& session) {
  layers_ = engineLayerList(session);
  layerGroups_ = engineLayerGroups(session);
  currentLayerId_ = qint32(engineCurrentLayerId(session));
  readHistoryFlags(session);
  viewState_ = engineViewState(session);
}

void EngineMirror::readHistoryFlags(const DrawingSession& session) {
  canUndo_ = engineCanUndo(session);
  canRedo_ = engineCanRedo(session);
}

bool EngineMirror::readView(const DrawingSession& session) {
  const std::optional<ViewState> old = std::exchange(viewState_, engineViewState(session));
  // The exchange has already stored the new view, so the comparison is between the old copy and
  // the fresh one.
  return !old || !sameView(*old, *viewState_);
}

void EngineMirror::replaceLayer(const LayerInfo& layer) {
  for (LayerInfo& entry : layers_)
    if (entry.id == layer.id) entry = layer;
}

bool EngineMirror::setCanvasViewport(QSizeF size) {
  if (canvasViewport_ == size) return false;
  canvasViewport_ = size;
  return true;
}

QTransform EngineMirror::sheetToCanvas() const {
  // Fewer than six numbers cannot fill the transform. The identity also replaces a map without an
  // inverse, so canvasToSheet has something to invert.
  if (!viewState_ || viewState_->transform.size() < 6) return {};
  const auto& t = viewState_->transform;
  const QTransform m(t[0], t[1], t[2], t[3], t[4], t[5]);
  return m.isInvertible() ? m : QTransform();
}

}  // namespace quvrel
