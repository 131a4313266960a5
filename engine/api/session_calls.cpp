// The drawing session's engine functions: the sheet, its layers and tiles, the view and the
// history. The dispatch holds the session's lock around each; layer and history changes first
// keep any mark that is under way and place a floating selection, so a stroke is never cut in
// two by an undo or a new layer.
#include "api/drawing_session_object.h"
#include "api/engine_functions.h"
#include "core/engine_errors.h"
#include "core/session_functions.h"
#include "lettering/item_preview.h"
#include "marks/line_redraw.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace quvrel::engine {

std::shared_ptr<DrawingSessionObject> engineNewSheet(std::int32_t width, std::int32_t height,
                                                     const std::string& coloursLayerName) {
  return std::make_shared<DrawingSessionObject>(std::make_unique<DrawingSession>(width, height, coloursLayerName));
}

std::uint32_t engineCanvasWidth(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineCanvasWidth(sheet->session());
}
std::uint32_t engineCanvasHeight(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineCanvasHeight(sheet->session());
}
std::uint32_t engineTileSize(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineTileSize(sheet->session());
}
std::vector<Tile> engineDirtyTiles(const std::shared_ptr<DrawingSessionObject>& sheet) {
  // What the adjustment's workers finished since the last fetch comes with the rest.
  sheet->adjustment().takeFinished();
  return engineDirtyTiles(sheet->session());
}
void engineMarkAllTilesDirty(const std::shared_ptr<DrawingSessionObject>& sheet) {
  engineMarkAllTilesDirty(sheet->session());
}

std::uint32_t engineCurrentLayerId(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineCurrentLayerId(sheet->session());
}
void engineSetCurrentLayer(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleEdits();
  engineSetCurrentLayer(sheet->session(), layerId);
}
std::vector<LayerInfo> engineLayerList(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineLayerList(sheet->session());
}
std::vector<LayerGroup> engineLayerGroups(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineLayerGroups(sheet->session());
}
std::uint32_t engineAddLayer(const std::shared_ptr<DrawingSessionObject>& sheet, const std::string& layerName) {
  sheet->settleEdits();
  return engineAddLayer(sheet->session(), layerName);
}
std::uint32_t engineDuplicateLayer(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId,
                                   const std::string& name) {
  sheet->settleEdits();
  return engineDuplicateLayer(sheet->session(), layerId, name);
}
void engineClearLayer(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleEdits();
  engineClearLayer(sheet->session(), layerId);
}
void engineRemoveLayer(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleEdits();
  engineRemoveLayer(sheet->session(), layerId);
}
void engineSelectLayer(const std::shared_ptr<DrawingSessionObject>& sheet, const LayerInfo& layer) {
  sheet->settleEdits();
  engineSelectLayer(sheet->session(), layer);
}
void engineMergeLayerDown(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleEdits();
  engineMergeLayerDown(sheet->session(), layerId);
}
void engineMergeVisible(const std::shared_ptr<DrawingSessionObject>& sheet) {
  sheet->settleEdits();
  engineMergeVisible(sheet->session());
}
void engineMoveLayer(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId, std::int32_t newIndex) {
  sheet->settleEdits();
  engineMoveLayer(sheet->session(), layerId, newIndex);
}
void engineRedrawLayerLines(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleMarks();
  if (layerId <= 0) throw EngineError(errors::kNoSuchLayer);
  redrawKeptLines(sheet->session(), static_cast<std::uint32_t>(layerId));
}
std::uint32_t engineCreateGroup(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId,
                                const std::string& name) {
  sheet->settleEdits();
  return engineCreateGroup(sheet->session(), layerId, name);
}
void engineSetLayerGroup(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId, std::int32_t groupId) {
  sheet->settleEdits();
  engineSetLayerGroup(sheet->session(), layerId, groupId);
}
void engineDissolveGroup(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t groupId) {
  sheet->settleEdits();
  engineDissolveGroup(sheet->session(), groupId);
}
void engineUpdateGroup(const std::shared_ptr<DrawingSessionObject>& sheet, const LayerGroup& group) {
  sheet->settleEdits();
  engineUpdateGroup(sheet->session(), group);
}

void engineAddMask(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId, bool flag) {
  sheet->settleEdits();
  engineAddMask(sheet->session(), layerId, flag);
}
void engineApplyMask(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleEdits();
  engineApplyMask(sheet->session(), layerId);
}
void engineRemoveMask(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleEdits();
  engineRemoveMask(sheet->session(), layerId);
}
void engineSetMaskShown(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId, bool shown) {
  sheet->settleEdits();
  engineSetMaskShown(sheet->session(), layerId, shown);
}
void engineSetPaintingMask(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId, bool on) {
  // Strokes under way keep going where they began.
  sheet->settleEdits();
  engineSetPaintingMask(sheet->session(), layerId, on);
}
RawImage engineLayerMaskThumbnail(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId,
                                  std::int32_t longestSide) {
  return engineLayerMaskThumbnail(sheet->session(), layerId, longestSide);
}

// A layer's adjustment: begun at neutral values, tried on the preview, kept or dropped by
// engineCommitPreview and engineStopGradient (mark_calls.cpp).
void engineResetLayerAdjustments(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleMarks();
  sheet->selection().settle();
  if (layerId <= 0) throw EngineError(errors::kNoSuchLayer);
  sheet->adjustment().start(static_cast<std::uint32_t>(layerId));
}
void enginePreviewAdjust(const std::shared_ptr<DrawingSessionObject>& sheet, const LayerAdjustments& adjustments) {
  sheet->adjustment().preview(adjustments);
}

RawImage engineLayerThumbnail(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId,
                              std::int32_t longestSide) {
  return engineLayerThumbnail(sheet->session(), layerId, longestSide);
}
void engineFinishDefaultLayers(const std::shared_ptr<DrawingSessionObject>& sheet) {
  sheet->settleEdits();
  engineFinishDefaultLayers(sheet->session());
}

// A piece still floating or an adjustment being tried is the latest change: undo puts the piece
// back or drops the adjustment, and redo starts from there.
bool engineUndo(const std::shared_ptr<DrawingSessionObject>& sheet) {
  sheet->settleMarks();
  if (sheet->adjustment().active()) {
    sheet->adjustment().drop();
    return true;
  }
  if (sheet->selection().cancelFloating()) return true;
  return engineUndo(sheet->session());
}
bool engineRedo(const std::shared_ptr<DrawingSessionObject>& sheet) {
  sheet->settleMarks();
  sheet->adjustment().drop();
  sheet->selection().cancelFloating();
  return engineRedo(sheet->session());
}
bool engineCanRedo(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineCanRedo(sheet->session());
}
bool engineCanUndo(const std::shared_ptr<DrawingSessionObject>& sheet) {
  // A mark under way is a step to undo as soon as it is kept, and a floating piece can go back.
  return sheet->markOpen() || sheet->selection().floating() || sheet->adjustment().active() ||
         engineCanUndo(sheet->session());
}
std::uint64_t engineHistoryState(const std::shared_ptr<DrawingSessionObject>& sheet) {
  sheet->settleMarks();
  return engineHistoryState(sheet->session());
}

ViewState engineViewState(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineViewState(sheet->session());
}
void engineSetViewportSize(const std::shared_ptr<DrawingSessionObject>& sheet, float width, float height) {
  engineSetViewportSize(sheet->session(), width, height);
}
void engineFitView(const std::shared_ptr<DrawingSessionObject>& sheet) {
  engineFitView(sheet->session());
}
void engineShowSheetPoint(const std::shared_ptr<DrawingSessionObject>& sheet, float x, float y, float width,
                          float height) {
  engineShowSheetPoint(sheet->session(), x, y, width, height);
}
void engineViewPan(const std::shared_ptr<DrawingSessionObject>& sheet, float x, float y) {
  engineViewPan(sheet->session(), x, y);
}
void engineViewTwoFinger(const std::shared_ptr<DrawingSessionObject>& sheet, float x1, float y1, float x2, float y2,
                         float x3, float y3, float x4, float y4) {
  engineViewTwoFinger(sheet->session(), x1, y1, x2, y2, x3, y3, x4, y4);
}
void engineResetView(const std::shared_ptr<DrawingSessionObject>& sheet) {
  engineResetView(sheet->session());
}
void engineMirrorView(const std::shared_ptr<DrawingSessionObject>& sheet) {
  engineMirrorView(sheet->session());
}
std::vector<float> engineViewOutline(const std::shared_ptr<DrawingSessionObject>& sheet, float x, float y) {
  return engineViewOutline(sheet->session(), x, y);
}
void engineZoomAt(const std::shared_ptr<DrawingSessionObject>& sheet, float x, float y, float factor) {
  engineZoomAt(sheet->session(), x, y, factor);
}

// The sheet as a picture file: the exported layers (sketches left out) with the lettering over
// them, and their transparency. The sheet's lock is held only to keep the mark under way and take
// the picture (its layers share their tiles) and the lettering: compositing and encoding go on
// while the artist draws.
std::vector<std::uint8_t> engineExportSheetPng(const std::shared_ptr<DrawingSessionObject>& sheet) {
  std::vector<ItemState> lettering;
  const SheetPicture picture = [&] {
    const auto guard = sheet->lock();
    sheet->settleMarks();
    lettering = sheet->lettering().states();
    return sheet->session().picture(true);
  }();
  std::vector<std::uint8_t> pixels = picture.composite();
  const int width = picture.width(), height = picture.height();
  QImage image(pixels.data(), width, height, width * 4, QImage::Format_RGBA8888_Premultiplied);
  if (!lettering.empty()) {
    QPainter painter(&image);
    paintItems(painter, lettering, sheet->lettering().layouter());
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.convertToFormat(QImage::Format_RGBA8888).save(&buffer, "PNG"))
    throw EngineFailure("the sheet could not be encoded");
  return {bytes.begin(), bytes.end()};
}

}  // namespace quvrel::engine
