#pragma once

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QTransform>

#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"

namespace quvrel {

// What the editor keeps of the engine's state of the drawing, as last read: the sheet's size,
// the layers and their groups, the current layer, whether undo and redo can go, the view, the
// adjustments being previewed, and the drawing area's size as told to the engine.
class EngineMirror {
 public:
  QSize canvasSize() const { return canvasSize_; }
  const QList<LayerInfo>& layers() const { return layers_; }
  const QList<LayerGroup>& layerGroups() const { return layerGroups_; }
  qint32 currentLayerId() const { return currentLayerId_; }
  std::optional<LayerInfo> currentLayer() const;
  bool canUndo() const { return canUndo_; }
  bool canRedo() const { return canRedo_; }
  const std::optional<ViewState>& viewState() const { return viewState_; }
  // The view's map from sheet to canvas pixels; the identity while there is no view, or one
  // that cannot be undone.
  QTransform sheetToCanvas() const;
  QTransform canvasToSheet() const { return sheetToCanvas().inverted(); }

  // Rereads the sheet's size; answers whether it changed. Throws what the engine throws.
  bool readSize(const DrawingSession& session);
  // Rereads the layers, the current layer, the history flags and the view.
  void readState(const DrawingSession& session);
  void readHistoryFlags(const DrawingSession& session);
  // Rereads the view; answers whether it differs from the one held before (or none was).
  bool readView(const DrawingSession& session);
  // A new drawing's grid is laid out afresh: the size held says nothing about it.
  void forgetSize() { canvasSize_ = QSize(0, 0); }
  // The layer's entry as the editor handed it to the engine.
  void replaceLayer(const LayerInfo& layer);

  const std::optional<QSizeF>& canvasViewport() const { return canvasViewport_; }
  bool setCanvasViewport(QSizeF size);

  const std::optional<LayerAdjustments>& adjustmentPreview() const { return adjustmentPreview_; }
  void setAdjustmentPreview(std::optional<LayerAdjustments> preview) { adjustmentPreview_ = std::move(preview); }

 private:
  QSize canvasSize_{0, 0};
  QList<LayerInfo> layers_;
  QList<LayerGroup> layerGroups_;
  qint32 currentLayerId_ = 0;
  bool canUndo_ = false;
  bool canRedo_ = false;
  std::optional<ViewState> viewState_;
  std::optional<QSizeF> canvasViewport_;
  std::optional<LayerAdjustments> adjustmentPreview_;
};

}  // namespace quvrel
