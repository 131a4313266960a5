#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/compositor.h"
#include "core/history.h"
#include "core/layer.h"
#include "core/session_records.h"
#include "core/sheet_view.h"

namespace quvrel::engine {

// The sheet's picture at one moment, for work that goes on after the sheet is let go (an export
// composites and encodes while the artist draws on): copies of its layers that share their tiles,
// so that a later mark writes into a tile of its own and never into the picture.
class SheetPicture {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  // Premultiplied RGBA8, rows of width() pixels; composited on all cores.
  std::vector<std::uint8_t> composite() const;

 private:
  friend class DrawingSession;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::unique_ptr<Layer>> layers_;
  std::vector<CompositeLayer> stack_;
};

// A selection's coverage, tile by tile: kTileSize × kTileSize bytes of 0–255 per layer tile.
class SelectionCoverage {
 public:
  virtual ~SelectionCoverage() = default;
  virtual const std::uint8_t* coverageTile(int tx, int ty) const = 0;
};

// One layer tile replaced as part of a history step; a null tile is a transparent one.
struct TileEdit {
  std::uint32_t layer = 0;
  int index = 0;
  TilePtr tile;
};

// One sheet being drawn: its layers, its history, what the canvas must fetch again, and how the
// canvas shows it. Not thread-safe: one caller at a time, as the bridge calls it.
class DrawingSession final : private LayerEditSink {
 public:
  // A4 at 300 dpi.
  static constexpr int kDefaultWidth = 2480;
  static constexpr int kDefaultHeight = 3508;
  // The square in which the canvas receives the composite: four by four layer tiles.
  static constexpr int kCanvasTileSize = 256;
  static constexpr int kMaxSide = 30000;
  static constexpr int kMaxLayers = 256;
  static constexpr int kMaxNameLength = 256;
  static constexpr int kMaxThumbnailSide = 1024;

  // A sheet with one empty layer named `firstLayerName`. Fails with "invalid sheet size".
  DrawingSession(int width, int height, const std::string& firstLayerName);
  // A sheet rebuilt from stored layers (bottom to top; at least one, each of this size), with an
  // empty history. `current` falls back to the top layer when it names none of them.
  static std::unique_ptr<DrawingSession> restore(int width, int height, std::vector<std::unique_ptr<Layer>> layers,
                                                 std::uint32_t current, std::vector<LayerGroup> groups = {});
  ~DrawingSession() override;
  DrawingSession(const DrawingSession&) = delete;
  DrawingSession& operator=(const DrawingSession&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int canvasTileSize() const { return kCanvasTileSize; }
  int canvasColumns() const { return canvasCols_; }
  int canvasRows() const { return canvasRows_; }

  // Layers, bottom to top.
  std::vector<LayerInfo> layerList() const;
  std::vector<LayerGroup> groupList() const;
  std::uint32_t currentLayerId() const { return stack_.current; }
  void setCurrentLayer(std::uint32_t id);
  // A new empty layer above the current one; it becomes current.
  std::uint32_t addLayer(const std::string& name);
  // A copy above the original, sharing its tiles until one of them is painted; it becomes current.
  std::uint32_t duplicateLayer(std::uint32_t id, const std::string& name);
  void clearLayer(std::uint32_t id);
  void removeLayer(std::uint32_t id);
  // Applies the name, flags, opacity, blend mode and line settings of a layer record; the id,
  // line count, group and mask fields are the engine's and are left as they are.
  void applyLayerInfo(const LayerInfo& info);
  // Paints the layer into the one below (with its blend mode and opacity) and removes it.
  void mergeLayerDown(std::uint32_t id);
  // Flattens every shown layer into the lowest of them.
  void mergeVisible();
  void moveLayer(std::uint32_t id, int newIndex);
  // The layer alone, scaled to fit a square of `longestSide`.
  RawImage layerThumbnail(std::uint32_t id, int longestSide) const;
  // Groups: a new one around a layer, a layer into a group (0: out of its group), a group
  // undone (its layers stay where they are), and a group's name, visibility and folding.
  std::uint32_t createGroup(std::uint32_t layerId, const std::string& name);
  void setLayerGroup(std::uint32_t layerId, std::uint32_t groupId);
  void dissolveGroup(std::uint32_t groupId);
  void updateGroup(const LayerGroup& group);
  // Masks, each change one step (but the painting flag, which changes no pixel). A new mask is
  // empty (everything shows), or made from the selection: what lies outside it is hidden, and
  // without a selection the call fails. A layer that had a mask gets the new one in its place.
  // Applying lays the mask into the layer's pixels and removes it. Adding, applying and
  // removing fail on a locked layer.
  void addMask(std::uint32_t layerId, bool fromSelection);
  void applyMask(std::uint32_t layerId);
  void removeMask(std::uint32_t layerId);
  void setMaskShown(std::uint32_t layerId, bool shown);
  void setPaintingMask(std::uint32_t layerId, bool on);
  // The mask as the eye sees it over white, grey and opaque, scaled to fit `longestSide`.
  RawImage maskThumbnail(std::uint32_t layerId, int longestSide) const;
  // The composite at a longest side of `longestSide`, premultiplied: layers are shrunk one by
  // one and then blended, so it costs little however large the sheet.
  RawImage compositeThumbnail(int longestSide, bool forExport) const;
  // The default layers are in place: they are the drawing's start, not steps to undo.
  void finishDefaultLayers();

  // Layers that keep their lines (see KeptLines) keep every change of their pixels. The mark the
  // open step is making on the current layer is kept as a line or an erasing mark, not as the
  // pixels it changed.
  void keepMark(KeptMark mark);
  // A redraw of a layer's kept lines in the open step: the step leaves what the layer keeps as it
  // is, and joins the change of line colour or width made just before it when there is one.
  void beginLinesRedraw(std::uint32_t layerId);
  // Puts the tiles (one per tile of the sheet, absent where transparent) in place of the layer's
  // in the open step, which keeps the old ones.
  void replaceLayerTiles(std::uint32_t layerId, const std::vector<TilePtr>& tiles);
  // Any layer to paint on, shown or hidden, locked or not; nullptr when there is none of the id.
  PaintSurface* layerSurface(std::uint32_t layerId);

  const std::vector<std::unique_ptr<Layer>>& layers() const { return stack_.layers; }
  const Layer* findLayer(std::uint32_t id) const { return stack_.find(id); }
  // Throws the phrase that says why the layer takes no paint: missing, locked or hidden.
  void requireEditable(std::uint32_t id) const;

  // The selection that painting honours (nullptr: none); the session does not own it.
  void setSelectionCoverage(const SelectionCoverage* coverage) { coverage_ = coverage; }
  // Composites show `shown` in the place of the layer until it is reset with nullptr; the layer
  // and its history are untouched (a selection being transformed floats over the sheet so).
  void showLayerAs(std::uint32_t layerId, const Layer* shown);
  // The same for an adjustment being previewed, apart from the selection's, which it goes under.
  void showAdjustedAs(std::uint32_t layerId, const Layer* shown);
  const Layer& layerAsShown(const Layer& l) const;
  // Layer tile (tx, ty) must be composited and fetched again.
  void markTileDirty(int tx, int ty) { layerTileDirty(tx, ty); }
  // Replaces layer tiles as one history step, leaving out those whose pixels stay the same, and
  // reports the tiles changed; false when nothing changed.
  bool applyTileEdits(std::vector<TileEdit> edits);

  // Painting. Marks go to the current layer's surface between beginEdit and endEdit, which make
  // one history step of whatever tiles were written. Writes made outside a pair make a step of
  // their own at the next session operation.
  void beginEdit();
  void endEdit();
  bool editOpen() const { return open_.has_value(); }
  // The current layer to paint on (its mask while strokes go to the mask), or nullptr when it is
  // hidden, locked or missing.
  PaintSurface* currentSurface();
  PaintSurface* surfaceOf(std::uint32_t layerId);

  // Keeps one finished step of changes to what the session holds beside its layers (their
  // owner has made them already; the swaps hold the state from before). An open edit is kept first.
  void keepStep(std::vector<std::unique_ptr<StateSwap>> swaps);

  // History queries first turn writes made outside an edit pair into their step.
  bool undo();
  bool redo();
  bool canUndo();
  bool canRedo();
  // A number that names the drawing's state: it changes with every edit and comes back when undo
  // or redo return to a state.
  std::uint64_t historyState();
  bool isDirty();
  void markSaved();
  std::size_t historyBytes() const { return history_.bytes(); }
  const History& history() const { return history_; }

  // The canvas tiles changed since they were last fetched, in one bounded batch, each then
  // forgotten: first those the view shows, nearest its centre, then a ring around them. Tiles
  // further out wait until the view comes near (all count as shown while no viewport is set). A
  // tile with nothing on it comes as a mark without pixels; at most kTileBatchPixels come
  // composited (2 MB), and none begun after kTileBatchTime (but the first kTileBatchAlways). The canvas
  // calls again, frame after frame, until a batch comes empty.
  std::vector<Tile> takeDirtyTiles();
  static constexpr int kTileBatchPixels = 8;
  // A few threads: the call waits for the last of them, on a machine that may be busy.
  static constexpr int kTileBatchThreads = 4;
  static constexpr int kTileBatchMarks = 4096;
  static constexpr int kTileBatchAlways = 4;
  static constexpr std::chrono::milliseconds kTileBatchTime{4};
  // Count of canvas tiles waiting to be fetched.
  std::size_t dirtyTileCount() const;
  // Every canvas tile must be fetched again (a canvas that just attached the session).
  void markAllDirty();

  // The layers that make the picture: sketch layers are left out of an exported picture.
  std::vector<CompositeLayer> compositeLayers(bool forExport) const;
  // Canvas tile (cx, cy), premultiplied, kCanvasTileSize square.
  void compositeCanvasTile(int cx, int cy, std::uint8_t* out, bool forExport = false) const;
  // The whole sheet, premultiplied RGBA8, rows of width() pixels; composited on all cores.
  std::vector<std::uint8_t> compositeSheet(bool forExport) const;
  // The layers that make the picture as they are now, sharing their tiles; costs a copy of each
  // layer's grid of tile references, not of a pixel.
  SheetPicture picture(bool forExport) const;
  // Premultiplied RGBA8 of the composite at a sheet pixel (0 outside the sheet).
  std::uint32_t compositePixel(int x, int y) const;

  SheetView& view() { return view_; }
  const SheetView& view() const { return view_; }
  ViewState viewState() const;

  // Memory held by the layers and the history: tile buffers counted once however shared.
  std::size_t memoryBytes() const;

 private:
  std::uint32_t editSerial() override;
  void tileReplaced(Layer& layer, int index, TilePtr old) override;
  void layerTileDirty(int tx, int ty) override;
  const std::uint8_t* selectionTile(int tx, int ty) const override;

  Layer& layerOrThrow(std::uint32_t id);
  void requireUnlocked(const Layer& l) const;
  std::string checkedName(const std::string& name) const;
  // Commits the open step if no beginEdit opened it.
  void flushImplicitEdit();
  // Commits the open step whoever opened it: layer changes must not slip into a stroke's step.
  void commitAnyEdit();
  void openStep(bool implicit);
  void commitOpenStep();
  // A finished step of layer-structure changes.
  void pushStep(HistoryStep step);
  // Adds to the step what each layer keeping its lines must keep of the pixels the step changed.
  void foldIntoKeptLines(HistoryStep& step);
  // Whether the step on top of the history changed only the line colour or width of the layer.
  bool topIsLineStyleChange(std::uint32_t layerId) const;
  void markLayerDirty(const Layer& l);
  // A group left without layers by the step goes with it.
  void dropEmptyGroups(HistoryStep& step);
  // The mask laid into the layer's pixels, its tile changes added to the step.
  void layMaskIntoPixels(Layer& l, HistoryStep& step);
  // The waiting canvas tiles that a fetch takes, in the order it takes them.
  std::vector<int> dirtyTilesInFetchOrder() const;
  // No shown layer has a tile under canvas tile (cx, cy).
  bool canvasTileIsEmpty(const std::vector<CompositeLayer>& layers, int cx, int cy) const;
  void reattachSinks();
  std::unique_ptr<Layer> makeLayer(const std::string& name);
  History::DirtyFn dirtyFn();

  int width_;
  int height_;
  int canvasCols_;
  int canvasRows_;
  LayerStack stack_;
  std::uint32_t nextLayerId_ = 1;
  std::uint32_t nextGroupId_ = 1;
  History history_;
  std::optional<HistoryStep> open_;
  bool openImplicit_ = false;
  std::uint32_t serial_ = 1;
  std::optional<std::uint64_t> saved_;
  std::optional<std::pair<std::uint32_t, KeptMark>> pendingMark_;  // the open step's mark, by layer
  std::uint32_t redrawing_ = 0;  // the layer whose lines the open step redraws
  std::vector<std::uint8_t> dirty_;  // one flag per canvas tile
  std::size_t dirtyCount_ = 0;
  SheetView view_;
  const SelectionCoverage* coverage_ = nullptr;
  std::uint32_t shownLayerId_ = 0;
  const Layer* shownLayer_ = nullptr;
  std::uint32_t adjustedLayerId_ = 0;
  const Layer* adjustedLayer_ = nullptr;
};

}  // namespace quvrel::engine
