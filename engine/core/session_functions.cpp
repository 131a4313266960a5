/*
 * Forwards flat function calls to a DrawingSession or to its view and keeps no state of its own.
 * Layer and group ids passed as arguments arrive signed and are checked and converted to unsigned
 * before the session sees them, so a rejected id throws EngineError before any session method is
 * called. These checks look at the sign and zero only; they do not establish that a positive id
 * exists. Other arguments are passed on as they came.
 */
#include "core/session_functions.h"

#include "core/blend_mode.h"
#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {
// Layer ids travel as signed integers; a negative one names no layer.
std::uint32_t layerIdOf(std::int32_t id) {
  // Zero is refused along with the negatives. Without this check the cast below would turn −1 into
  // 4294967295, which looks like an ordinary id.
  if (id <= 0) throw EngineError(errors::kNoSuchLayer);
  return static_cast<std::uint32_t>(id);
}
}  // namespace

std::uint32_t engineCanvasWidth(const DrawingSession& s) { return static_cast<std::uint32_t>(s.width()); }
std::uint32_t engineCanvasHeight(const DrawingSession& s) { return static_cast<std::uint32_t>(s.height()); }
std::uint32_t engineTileSize(const DrawingSession& s) { return static_cast<std::uint32_t>(s.canvasTileSize()); }
std::vector<Tile> engineDirtyTiles(DrawingSession& s) { return s.takeDirtyTiles(); }
void engineMarkAllTilesDirty(DrawingSession& s) { s.markAllDirty(); }

std::uint32_t engineCurrentLayerId(const DrawingSession& s) { return s.currentLayerId(); }
void engineSetCurrentLayer(DrawingSession& s, std::int32_t layerId) { s.setCurrentLayer(layerIdOf(layerId)); }
std::vector<LayerInfo> engineLayerList(const DrawingSession& s) { return s.layerList(); }
std::vector<LayerGroup> engineLayerGroups(const DrawingSession& s) { return s.groupList(); }
std::vector<std::string> engineBlendModes() { return blendModeNames(); }
std::uint32_t engineAddLayer(DrawingSession& s, const std::string& name) { return s.addLayer(name); }
std::uint32_t engineDuplicateLayer(DrawingSession& s, std::int32_t layerId, const std::string& name) {
  return s.duplicateLayer(layerIdOf(layerId), name);
}
void engineClearLayer(DrawingSession& s, std::int32_t layerId) { s.clearLayer(layerIdOf(layerId)); }
void engineRemoveLayer(DrawingSession& s, std::int32_t layerId) { s.removeLayer(layerIdOf(layerId)); }
// Hands over a whole record rather than an id, so layerIdOf takes no part here.
void engineSelectLayer(DrawingSession& s, const LayerInfo& layer) { s.applyLayerInfo(layer); }
void engineMergeLayerDown(DrawingSession& s, std::int32_t layerId) { s.mergeLayerDown(layerIdOf(layerId)); }
void engineMergeVisible(DrawingSession& s) { s.mergeVisible(); }
void engineMoveLayer(DrawingSession& s, std::int32_t layerId, std::int32_t newIndex) {
  // Only the id is checked; newIndex goes on signed, negative values included.
  s.moveLayer(layerIdOf(layerId), newIndex);
}
RawImage engineLayerThumbnail(const DrawingSession& s, std::int32_t layerId, std::int32_t longestSide) {
  return s.layerThumbnail(layerIdOf(layerId), longestSide);
}
void engineFinishDefaultLayers(DrawingSession& s) { s.finishDefaultLayers(); }
std::uint32_t engineCreateGroup(DrawingSession& s, std::int32_t layerId, const std::string& name) {
  return s.createGroup(layerIdOf(layerId), name);
}
void engineSetLayerGroup(DrawingSession& s, std::int32_t layerId, std::int32_t groupId) {
  // Zero passes here, unlike in engineDissolveGroup, and reaches setLayerGroup as group id 0. This
  // check runs before layerIdOf, so when both ids are bad the group error is the one thrown.
  if (groupId < 0) throw EngineError(errors::kNoSuchGroup);
  s.setLayerGroup(layerIdOf(layerId), static_cast<std::uint32_t>(groupId));
}
void engineDissolveGroup(DrawingSession& s, std::int32_t groupId) {
  // The check comes before the cast, which would wrap a negative id to a large positive one.
  if (groupId <= 0) throw EngineError(errors::kNoSuchGroup);
  s.dissolveGroup(static_cast<std::uint32_t>(groupId));
}
void engineUpdateGroup(DrawingSession& s, const LayerGroup& group) { s.updateGroup(group); }
void engineAddMask(DrawingSession& s, std::int32_t layerId, bool fromSelection) {
  s.addMask(layerIdOf(layerId), fromSelection);
}
void engineApplyMask(DrawingSession& s, std::int32_t layerId) { s.applyMask(layerIdOf(layerId)); }
void engineRemoveMask(DrawingSession& s, std::int32_t layerId) { s.removeMask(layerIdOf(layerId)); }
void engineSetMaskShown(DrawingSession& s, std::int32_t layerId, bool shown) {
  s.setMaskShown(layerIdOf(layerId), shown);
}
void engineSetPaintingMask(DrawingSession& s, std::int32_t layerId, bool on) {
  s.setPaintingMask(layerIdOf(layerId), on);
}
RawImage engineLayerMaskThumbnail(const DrawingSession& s, std::int32_t layerId, std::int32_t longestSide) {
  return s.maskThumbnail(layerIdOf(layerId), longestSide);
}

bool engineUndo(DrawingSession& s) { return s.undo(); }
bool engineRedo(DrawingSession& s) { return s.redo(); }
bool engineCanRedo(DrawingSession& s) { return s.canRedo(); }
bool engineCanUndo(DrawingSession& s) { return s.canUndo(); }
std::uint64_t engineHistoryState(DrawingSession& s) { return s.historyState(); }

ViewState engineViewState(const DrawingSession& s) { return s.viewState(); }
// The view ignores a size that is not finite and raises a negative one to 0.
void engineSetViewportSize(DrawingSession& s, float width, float height) { s.view().setViewportSize(width, height); }
void engineFitView(DrawingSession& s) { s.view().fit(); }
void engineShowSheetPoint(DrawingSession& s, float x, float y, float viewWidth, float viewHeight) {
  // This also stores the given size as the viewport that later pans, zooms and fits work with,
  // whereas engineViewOutline only measures with the size it is passed.
  s.view().showSheetPoint(x, y, viewWidth, viewHeight);
}
void engineViewPan(DrawingSession& s, float dx, float dy) { s.view().panBy(dx, dy); }
void engineViewTwoFinger(DrawingSession& s, float a0x, float a0y, float b0x, float b0y, float a1x, float a1y,
                         float b1x, float b1y) {
  // Pairs the eight numbers into points, both earlier contacts first and then both current ones.
  // Swapping the earlier pair with the current pair would play the gesture backwards.
  s.view().twoFinger({a0x, a0y}, {b0x, b0y}, {a1x, a1y}, {b1x, b1y});
}
void engineResetView(DrawingSession& s) { s.view().reset(); }
void engineMirrorView(DrawingSession& s) { s.view().toggleMirror(); }
std::vector<float> engineViewOutline(const DrawingSession& s, float viewWidth, float viewHeight) {
  // Gives eight floats, or none when a size is zero, negative or not finite, so check for an empty
  // result before indexing.
  return s.view().outline(viewWidth, viewHeight);
}
// A factor of zero or below, or an argument that is not finite, leaves the view unchanged.
void engineZoomAt(DrawingSession& s, float x, float y, float factor) { s.view().zoomAt(x, y, factor); }

}  // namespace quvrel::engine
