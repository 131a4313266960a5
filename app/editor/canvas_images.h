#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

#include "base/clock.h"
#include "editor/canvas_tiles.h"

namespace quvrel {

class EditorController;

// The images the editor shows of the drawing and how they are brought up to date after an edit:
// the canvas tiles once per frame (only those the engine says changed, in the bounded batches it
// hands out, shown ones first, decoded off the UI thread), the layer and mask thumbnails 180 ms
// after the last edit.
class CanvasImages {
 public:
  static constexpr int kThumbnailSize = 96;
  static constexpr std::chrono::milliseconds kThumbnailDelay{180};

  explicit CanvasImages(EditorController& editor) : editor_(editor) {}

  const CanvasTiles& tiles() const { return tiles_; }
  const QHash<qint64, QImage>& layerThumbnails() const { return layerThumbnails_; }
  const QHash<qint64, QImage>& maskThumbnails() const { return maskThumbnails_; }
  // Layers waiting for a new thumbnail; none means all of them.
  const std::optional<QSet<qint64>>& changedLayers() const { return changedLayers_; }
  bool refreshScheduled() const { return refreshScheduled_; }
  // How many tiles the last refresh brought (the engine may still be rendering a preview).
  int lastRefreshTileCount() const { return lastRefreshTiles_; }

  // Asks for one tile refresh after the next frame; further asks before it runs are folded in.
  // A refresh that brought tiles asks for the next one itself.
  void scheduleRefresh();
  // The sheet's size changed: tiles outside its grid go.
  void keepGrid(QSize canvasSize, qint64 tileSize);
  // The layers changed (none: all of them) wait for new thumbnails, 180 ms after the last edit.
  void thumbnailsChanged(const std::optional<QSet<qint64>>& changedLayers);
  QCoro::Task<> refreshLayerThumbnails();
  // Drops every tile and thumbnail (a new drawing); with dispose, the waiting thumbnails too.
  void clear();
  void dispose();

 private:
  void refreshTiles();
  QCoro::Task<> decodeTile(CanvasTiles::Key key, quint64 version, QByteArray pixels, int tileSize);

  EditorController& editor_;
  CanvasTiles tiles_;
  QHash<qint64, QImage> layerThumbnails_;
  QHash<qint64, QImage> maskThumbnails_;
  std::optional<QSet<qint64>> changedLayers_;
  bool refreshScheduled_ = false;
  int lastRefreshTiles_ = 0;
  std::unique_ptr<Timer> thumbnailTimer_;
};

}  // namespace quvrel
