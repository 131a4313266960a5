#include "editor/canvas_images.h"

#include <QPointer>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_images.h"
#include "canvas/tile_reductions.h"
#include "editor/editor_controller.h"

namespace quvrel {

void CanvasImages::scheduleRefresh() {
  if (refreshScheduled_ || editor_.isDisposed()) return;
  refreshScheduled_ = true;
  QPointer<EditorController> self(&editor_);
  appTimers().afterFrame([self] {
    if (self) self->images().refreshTiles();
  });
}

void CanvasImages::refreshTiles() {
  refreshScheduled_ = false;
  if (editor_.isDisposed()) return;
  QList<Tile> dirty;
  int tileSize = 0;
  try {
    dirty = engineDirtyTiles(editor_.session());
    tileSize = int(engineTileSize(editor_.session()));
  } catch (...) {
    // Runs from the event loop, where no command guard is around it.
    editor_.reportEngineFailure(QStringLiteral("engine.dirtyTiles"), std::current_exception());
    return;
  }
  lastRefreshTiles_ = int(dirty.size());
  bool cleared = false;
  for (Tile& tile : dirty) {
    const CanvasTiles::Key key(tile.x, tile.y);
    // A tile with nothing on it comes without pixels: the canvas shows the paper there.
    if (tile.pixels.isEmpty()) {
      cleared = tiles_.clearTile(key) || cleared;
      continue;
    }
    const quint64 version = tiles_.beginVersion(key);
    startDetached(decodeTile(key, version, std::move(tile.pixels), tileSize));
  }
  if (cleared) editor_.raiseCanvasRevision();
  // The engine hands the tiles out a bounded batch at a time, the shown ones first: the next
  // batch comes after the next frame, until one comes empty.
  if (!dirty.isEmpty()) scheduleRefresh();
}

QCoro::Task<> CanvasImages::decodeTile(CanvasTiles::Key key, quint64 version, QByteArray pixels, int tileSize) {
  QPointer<EditorController> self(&editor_);
  // The tile in the scene's format, then its reduced copies for drawing it small, both made on a
  // worker; the tile shows as soon as it is ready, the pen waits for nothing else.
  auto decode = onWorker([pixels = std::move(pixels), tileSize] {
    return premultipliedTile(imageFromRgba(pixels, tileSize, tileSize));
  });
  const QImage image = co_await std::move(decode);
  if (!self || self->isDisposed() || image.isNull()) co_return;
  if (!tiles_.accept(key, version, image)) co_return;
  self->raiseCanvasRevision();
  auto reduce = onWorker([image] { return reducedTiles(image); });
  QList<QImage> levels = co_await std::move(reduce);
  if (!self || self->isDisposed()) co_return;
  tiles_.acceptReductions(key, image, std::move(levels));
}

void CanvasImages::keepGrid(QSize canvasSize, qint64 tileSize) {
  tiles_.keepGrid(tilesToCover(canvasSize.width(), tileSize), tilesToCover(canvasSize.height(), tileSize));
}

void CanvasImages::thumbnailsChanged(const std::optional<QSet<qint64>>& changedLayers) {
  if (!changedLayers)
    changedLayers_.reset();
  else if (changedLayers_)
    changedLayers_->unite(*changedLayers);
  thumbnailTimer_ = appTimers().start(kThumbnailDelay, false, [this] { startDetached(refreshLayerThumbnails()); });
}

void CanvasImages::clear() {
  tiles_.clear();
  layerThumbnails_.clear();
  maskThumbnails_.clear();
  changedLayers_.reset();
}

void CanvasImages::dispose() {
  thumbnailTimer_.reset();
  tiles_.clear();
  layerThumbnails_.clear();
  maskThumbnails_.clear();
}

QCoro::Task<> CanvasImages::refreshLayerThumbnails() {
  QPointer<EditorController> self(&editor_);
  const std::optional<QSet<qint64>> pending = std::exchange(changedLayers_, QSet<qint64>{});
  const DrawingSession session = editor_.session();
  const QList<LayerInfo> layers = editor_.layers();
  QList<QImage> replaced;
  // Whether the thumbnails still belong to the drawing they were asked for.
  auto current = [&] { return self && !self->isDisposed() && self->session() == session; };

  // One thumbnail: fetched, decoded off the UI thread, answered empty when it failed.
  auto fetch = [self, session](bool mask, qint64 id) -> QCoro::Task<std::optional<QImage>> {
    try {
      RawImage raw = mask ? engineMaskThumbnail(session, qint32(id), kThumbnailSize)
                          : engineLayerThumbnail(session, qint32(id), kThumbnailSize);
      auto decode = onWorker([raw = std::move(raw)] { return imageFromRaw(raw); });
      QImage image = co_await std::move(decode);
      co_return image;
    } catch (...) {
      if (self)
        self->reportEngineFailure(mask ? QStringLiteral("engine.maskThumbnail") : QStringLiteral("engine.layerThumbnail"),
                                  std::current_exception());
      co_return std::nullopt;
    }
  };

  for (const LayerInfo& layer : layers) {
    if (!current()) co_return;
    const qint64 id = layer.id;
    if (pending && !pending->contains(id) && layerThumbnails_.contains(id)) continue;
    auto layerTask = fetch(false, id);
    std::optional<QImage> image = co_await std::move(layerTask);
    if (!current()) co_return;
    // A layer whose thumbnail failed (already reported) is left for the next refresh, mask too.
    if (!image) continue;
    if (layerThumbnails_.contains(id)) replaced.append(layerThumbnails_.take(id));
    layerThumbnails_.insert(id, std::move(*image));
    if (!layer.hasMask) continue;
    auto maskTask = fetch(true, id);
    std::optional<QImage> maskImage = co_await std::move(maskTask);
    if (!current()) co_return;
    if (maskImage) {
      if (maskThumbnails_.contains(id)) replaced.append(maskThumbnails_.take(id));
      maskThumbnails_.insert(id, std::move(*maskImage));
    }
  }
  if (!current()) co_return;

  QSet<qint64> present;
  QSet<qint64> masked;
  for (const LayerInfo& layer : self->layers()) {
    present.insert(layer.id);
    if (layer.hasMask) masked.insert(layer.id);
  }
  const auto dropAbsent = [&replaced](QHash<qint64, QImage>& images, const QSet<qint64>& kept) {
    for (auto it = images.begin(); it != images.end();) {
      if (kept.contains(it.key())) {
        ++it;
      } else {
        replaced.append(it.value());
        it = images.erase(it);
      }
    }
  };
  dropAbsent(layerThumbnails_, present);
  dropAbsent(maskThumbnails_, masked);
  self->raiseCanvasRevision();
  self->notify();
  // The frame being drawn may still show the replaced images; they go after it.
  if (!replaced.isEmpty()) appTimers().afterFrame([images = std::move(replaced)] { (void)images; });
}

}  // namespace quvrel
