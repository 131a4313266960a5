// The drawing session's engine functions: the sheet, its layers and tiles, the view and the
// history. The dispatch holds the session's lock around each; layer and history changes first
// keep any mark that is under way, so a stroke is never cut in two by an undo or a new layer.
#include "api/drawing_session_object.h"
#include "api/engine_functions.h"
#include "core/session_functions.h"

#include "export/export_picture.h"
#include "export/image_writers.h"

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
  return engineDirtyTiles(sheet->session());
}
void engineMarkAllTilesDirty(const std::shared_ptr<DrawingSessionObject>& sheet) {
  engineMarkAllTilesDirty(sheet->session());
}

std::uint32_t engineCurrentLayerId(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineCurrentLayerId(sheet->session());
}
void engineSetCurrentLayer(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleMarks();
  engineSetCurrentLayer(sheet->session(), layerId);
}
std::vector<LayerInfo> engineLayerList(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineLayerList(sheet->session());
}
std::vector<LayerGroup> engineLayerGroups(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineLayerGroups(sheet->session());
}
std::uint32_t engineAddLayer(const std::shared_ptr<DrawingSessionObject>& sheet, const std::string& layerName) {
  sheet->settleMarks();
  return engineAddLayer(sheet->session(), layerName);
}
std::uint32_t engineDuplicateLayer(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId,
                                   const std::string& name) {
  sheet->settleMarks();
  return engineDuplicateLayer(sheet->session(), layerId, name);
}
void engineClearLayer(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleMarks();
  engineClearLayer(sheet->session(), layerId);
}
void engineRemoveLayer(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleMarks();
  engineRemoveLayer(sheet->session(), layerId);
}
void engineSelectLayer(const std::shared_ptr<DrawingSessionObject>& sheet, const LayerInfo& layer) {
  sheet->settleMarks();
  engineSelectLayer(sheet->session(), layer);
}
void engineMergeLayerDown(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId) {
  sheet->settleMarks();
  engineMergeLayerDown(sheet->session(), layerId);
}
void engineMergeVisible(const std::shared_ptr<DrawingSessionObject>& sheet) {
  sheet->settleMarks();
  engineMergeVisible(sheet->session());
}
void engineMoveLayer(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId, std::int32_t newIndex) {
  sheet->settleMarks();
  engineMoveLayer(sheet->session(), layerId, newIndex);
}
RawImage engineLayerThumbnail(const std::shared_ptr<DrawingSessionObject>& sheet, std::int32_t layerId,
                              std::int32_t longestSide) {
  return engineLayerThumbnail(sheet->session(), layerId, longestSide);
}
void engineFinishDefaultLayers(const std::shared_ptr<DrawingSessionObject>& sheet) {
  sheet->settleMarks();
  engineFinishDefaultLayers(sheet->session());
}

bool engineUndo(const std::shared_ptr<DrawingSessionObject>& sheet) {
  sheet->settleMarks();
  return engineUndo(sheet->session());
}
bool engineRedo(const std::shared_ptr<DrawingSessionObject>& sheet) {
  sheet->settleMarks();
  return engineRedo(sheet->session());
}
bool engineCanRedo(const std::shared_ptr<DrawingSessionObject>& sheet) {
  return engineCanRedo(sheet->session());
}
bool engineCanUndo(const std::shared_ptr<DrawingSessionObject>& sheet) {
  // A mark under way is a step to undo as soon as it is kept.
  return sheet->markOpen() || engineCanUndo(sheet->session());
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

// The sheet as a picture file: the exported layers (sketches left out), with their transparency.
// Only the copy of the layers (shared tiles) is taken under the sheet's lock.
std::vector<std::uint8_t> engineExportSheetPng(const std::shared_ptr<DrawingSessionObject>& sheet) {
  std::shared_ptr<const SheetPicture> picture;
  {
    const auto guard = sheet->lock();
    sheet->settleMarks();
    picture = takeSheetPicture(sheet->session());
  }
  ExportOptions options;
  options.transparent = true;
  options.dpi = kSheetDpi;
  const ExportPicture full = sheetExportPicture(picture, options);
  MemorySink png;
  writePng(full, QRect(0, 0, full.width, full.height), ColourMode::color, true, png);
  return std::move(png.bytes);
}

}  // namespace quvrel::engine
