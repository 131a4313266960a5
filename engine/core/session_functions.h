#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/drawing_session.h"
#include "core/session_records.h"

// The engine functions of a drawing session, by the names and with the arguments and results
// the bridge's dispatch uses. Each is a thin call into DrawingSession; failures throw EngineError.
namespace quvrel::engine {

std::uint32_t engineCanvasWidth(const DrawingSession& s);
std::uint32_t engineCanvasHeight(const DrawingSession& s);
std::uint32_t engineTileSize(const DrawingSession& s);
// The canvas tiles changed since the last call.
std::vector<Tile> engineDirtyTiles(DrawingSession& s);
// Every canvas tile comes again at the next read: a canvas that attaches the session starts empty.
void engineMarkAllTilesDirty(DrawingSession& s);

std::uint32_t engineCurrentLayerId(const DrawingSession& s);
void engineSetCurrentLayer(DrawingSession& s, std::int32_t layerId);
std::vector<LayerInfo> engineLayerList(const DrawingSession& s);
std::vector<LayerGroup> engineLayerGroups(const DrawingSession& s);
std::vector<std::string> engineBlendModes();  // the blend modes offered for layers
std::uint32_t engineAddLayer(DrawingSession& s, const std::string& name);
std::uint32_t engineDuplicateLayer(DrawingSession& s, std::int32_t layerId, const std::string& name);
void engineClearLayer(DrawingSession& s, std::int32_t layerId);
void engineRemoveLayer(DrawingSession& s, std::int32_t layerId);
void engineSelectLayer(DrawingSession& s, const LayerInfo& layer);
void engineMergeLayerDown(DrawingSession& s, std::int32_t layerId);
void engineMergeVisible(DrawingSession& s);
void engineMoveLayer(DrawingSession& s, std::int32_t layerId, std::int32_t newIndex);
RawImage engineLayerThumbnail(const DrawingSession& s, std::int32_t layerId, std::int32_t longestSide);
void engineFinishDefaultLayers(DrawingSession& s);
std::uint32_t engineCreateGroup(DrawingSession& s, std::int32_t layerId, const std::string& name);
void engineSetLayerGroup(DrawingSession& s, std::int32_t layerId, std::int32_t groupId);
void engineDissolveGroup(DrawingSession& s, std::int32_t groupId);
void engineUpdateGroup(DrawingSession& s, const LayerGroup& group);
void engineAddMask(DrawingSession& s, std::int32_t layerId, bool fromSelection);
void engineApplyMask(DrawingSession& s, std::int32_t layerId);
void engineRemoveMask(DrawingSession& s, std::int32_t layerId);
void engineSetMaskShown(DrawingSession& s, std::int32_t layerId, bool shown);
void engineSetPaintingMask(DrawingSession& s, std::int32_t layerId, bool on);
RawImage engineLayerMaskThumbnail(const DrawingSession& s, std::int32_t layerId, std::int32_t longestSide);

bool engineUndo(DrawingSession& s);
bool engineRedo(DrawingSession& s);
bool engineCanRedo(DrawingSession& s);
bool engineCanUndo(DrawingSession& s);
std::uint64_t engineHistoryState(DrawingSession& s);

// The view.
ViewState engineViewState(const DrawingSession& s);
void engineSetViewportSize(DrawingSession& s, float width, float height);
void engineFitView(DrawingSession& s);
// Centres the sheet point (x, y) in a view of the given size.
void engineShowSheetPoint(DrawingSession& s, float x, float y, float viewWidth, float viewHeight);
void engineViewPan(DrawingSession& s, float dx, float dy);  // pan by a canvas movement
// Two contacts: (a0, b0) before, (a1, b1) now, in the order the canvas sends them.
void engineViewTwoFinger(DrawingSession& s, float a0x, float a0y, float b0x, float b0y, float a1x, float a1y,
                         float b1x, float b1y);
void engineResetView(DrawingSession& s);  // upright and unmirrored again
void engineMirrorView(DrawingSession& s);
// The corners of the visible area in sheet pixels, as x, y pairs.
std::vector<float> engineViewOutline(const DrawingSession& s, float viewWidth, float viewHeight);
void engineZoomAt(DrawingSession& s, float x, float y, float factor);

}  // namespace quvrel::engine
