#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "adjust/adjustment_filter.h"
#include "core/drawing_session.h"

namespace quvrel::engine {

// The squares to render (`wanted`, one flag per square, row by row of `columns` squares of side
// `side`) in the order they are rendered: those meeting the view's rectangle (sheet pixels) first,
// then the others, each group nearest the view's centre first.
// `seen`, when given, gets how many of them meet the view.
std::vector<int> squaresInRenderOrder(const std::vector<std::uint8_t>& wanted, int columns, int side, double viewLeft,
                                      double viewTop, double viewRight, double viewBottom, std::size_t* seen = nullptr);

// The adjustment of one layer while its values are being tried: the layer itself is never
// written until the adjustment is kept. The sheet shows a preview layer in its place, whose
// squares of the canvas's tile size are rendered on worker threads from a copy of the layer's
// tiles: those the view shows first, nearest its centre, then the rest. New values make the work
// still to do for older ones go; a square keeps showing its latest result until the newer one
// comes. Finished squares reach the preview (and are marked for the canvas to fetch) when the
// sheet takes them in, before its tiles are read. Not thread-safe itself: it is used under the
// sheet's lock, and its workers touch only what they share with it.
class AdjustmentPreview {
 public:
  // Hands a job to a worker thread; false when it was not taken.
  using Submit = std::function<bool(std::function<void()>)>;

  AdjustmentPreview(DrawingSession& session, Submit submit, int workers);
  ~AdjustmentPreview();
  AdjustmentPreview(const AdjustmentPreview&) = delete;
  AdjustmentPreview& operator=(const AdjustmentPreview&) = delete;

  bool active() const { return layerId_ != 0; }
  std::uint32_t layerId() const { return layerId_; }

  // Starts an adjustment of the layer at neutral values (one that was under way on another layer
  // is kept first, one of the same layer starts again). Fails on a missing or locked layer.
  void start(std::uint32_t layerId);
  // Tries new values; returns at once. Fails when no adjustment is under way.
  void preview(const LayerAdjustments& values);
  // The squares finished since the last call go into the preview; their canvas tiles are marked.
  void takeFinished();
  // Waits for the result of the latest values (rendering along with the workers) and gives it to
  // the layer as one history step. False when no adjustment was under way.
  bool keep();
  // The adjustment goes; the sheet shows the layer as it is.
  void drop();

  // The values being tried.
  const AdjustmentSettings& settings() const { return settings_; }

  // How far the workers are with the latest values: squares finished (shown or waiting to be
  // taken in), those the view shows, and all there are to render.
  struct Progress {
    std::size_t finished = 0, seen = 0, total = 0;
  };
  Progress progress() const;

 private:
  struct Work;
  void startRunners();
  void showSquare(int square, const std::vector<TilePtr>& tiles);
  void markSquare(int square);

  DrawingSession& session_;
  Submit submit_;
  int workers_;
  std::uint32_t layerId_ = 0;
  AdjustmentSettings settings_;
  std::unique_ptr<Layer> shown_;
  std::shared_ptr<const SourceTiles> source_;
  std::shared_ptr<Work> work_;
  std::vector<std::uint64_t> shownGeneration_;  // per square: the values it shows (0: the layer's own)
  int squareSide_ = 0;
  int squareColumns_ = 0;
  int squareRows_ = 0;
};

}  // namespace quvrel::engine
