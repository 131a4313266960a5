// How the editor's mirrors of the engine are brought up to date after an edit: tiles once per
// frame, the engine state at once, layer thumbnails 180 ms after the last edit.
#include <QPointer>

#include "bridge/engine_calls.h"
#include "bridge/engine_images.h"
#include "core/app_preferences.h"
#include "core/async.h"
#include "core/error_report.h"
#include "core/errors.h"
#include "editor/editor_controller.h"
#include "editor/tool_ids.h"
#include "lettering/lettering_controller.h"

namespace quvrel {

void EditorController::scheduleRefresh() {
  if (refreshScheduled_ || disposed_) return;
  refreshScheduled_ = true;
  QPointer<EditorController> self(this);
  appTimers().afterFrame([self] {
    if (self) self->refreshTiles();
  });
}

void EditorController::refreshTiles() {
  refreshScheduled_ = false;
  if (disposed_) return;
  QList<Tile> dirty;
  int tileSize = 0;
  try {
    dirty = engineDirtyTiles(session_);
    tileSize = int(engineTileSize(session_));
  } catch (...) {
    // Runs from the event loop, where no command guard is around it.
    reportEngineFailure(QStringLiteral("engine.dirtyTiles"), std::current_exception());
    return;
  }
  for (Tile& tile : dirty) {
    const CanvasTiles::Key key(tile.x, tile.y);
    const quint64 version = tiles_.beginVersion(key);
    startDetached(decodeTile(key, version, std::move(tile.pixels), tileSize));
  }
}

QCoro::Task<> EditorController::decodeTile(CanvasTiles::Key key, quint64 version, QByteArray pixels, int tileSize) {
  QPointer<EditorController> self(this);
  auto decode = onWorker([pixels = std::move(pixels), tileSize] { return imageFromRgba(pixels, tileSize, tileSize); });
  QImage image = co_await std::move(decode);
  if (!self || disposed_) co_return;
  if (tiles_.accept(key, version, std::move(image))) raiseCanvasRevision();
}

void EditorController::syncAfterEngineEdit(std::optional<QSet<qint64>> changedLayers) {
  scheduleRefresh();
  refreshLetteringItems();
  reloadEngineState(std::move(changedLayers));
}

void EditorController::refreshLetteringItems() {
  try {
    lettering().refreshItems();
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.letteringItems"), std::current_exception());
  }
}

void EditorController::reloadEngineState(std::optional<QSet<qint64>> changedLayers) {
  const QSize size(int(engineCanvasWidth(session_)), int(engineCanvasHeight(session_)));
  if (size != canvasSize_) {
    canvasSize_ = size;
    const qint64 tileSize = engineTileSize(session_);
    tiles_.keepGrid(tilesToCover(size.width(), tileSize), tilesToCover(size.height(), tileSize));
    raiseCanvasRevision();
  }
  layers_ = engineLayerList(session_);
  layerGroups_ = engineLayerGroups(session_);
  currentLayerId_ = qint32(engineCurrentLayerId(session_));
  canUndo_ = engineCanUndo(session_);
  canRedo_ = engineCanRedo(session_);
  viewState_ = engineViewState(session_);
  notify();
  if (!changedLayers)
    changedLayers_.reset();
  else if (changedLayers_)
    changedLayers_->unite(*changedLayers);
  restartThumbnailTimer();
}

void EditorController::restartThumbnailTimer() {
  thumbnailTimer_ = appTimers().start(kThumbnailDelay, false, [this] { startDetached(refreshLayerThumbnails()); });
}

void EditorController::refreshLayerState() {
  refreshLetteringItems();
  canUndo_ = engineCanUndo(session_);
  canRedo_ = engineCanRedo(session_);
  notify();
}

namespace {

bool sameView(const ViewState& a, const ViewState& b) {
  return a.scale == b.scale && a.value2 == b.value2 && a.flag3 == b.flag3 && a.transform == b.transform;
}

}  // namespace

void EditorController::readSelection() {
  try {
    selectionOutline_ = engineSelectionOutline(session_);
    selectionCompanion_ = engineSelectionCompanion(session_);
  } catch (...) {
    // The drawing goes on without an outline the engine cannot give.
    selectionOutline_.reset();
    selectionCompanion_.reset();
    reportEngineFailure(QStringLiteral("engine.selectionOutline"), std::current_exception());
  }
}

void EditorController::readRulerPoints() {
  try {
    rulerPoints_ = engineRulerPoints(session_);
  } catch (...) {
    rulerPoints_.clear();
    reportEngineFailure(QStringLiteral("engine.rulerPoints"), std::current_exception());
  }
}

void EditorController::refreshView() {
  const std::optional<ViewState> old = std::exchange(viewState_, engineViewState(session_));
  if (selectionOutline_) readSelection();
  if (!rulerPoints_.isEmpty()) readRulerPoints();
  brushCursorSize_ = engineBrushCursorSize(session_);
  raiseCanvasRevision();
  Q_EMIT viewRevisionChanged(++viewRevision_);
  if (!old || !sameView(*old, *viewState_)) notify();
}

void EditorController::refreshSelection() {
  readSelection();
  raiseCanvasRevision();
  notify();
}

void EditorController::refreshRuler() {
  readRulerPoints();
  if (rulerKind_ == QLatin1String("perspective")) {
    QList<float> values;
    try {
      values = engineVanishingPoints(session_);
    } catch (...) {
      reportEngineFailure(QStringLiteral("engine.vanishingPoints"), std::current_exception());
    }
    vanishingPoints_.clear();
    for (qsizetype i = 0; i + 1 < values.size(); i += 2) vanishingPoints_.append(QPointF(values[i], values[i + 1]));
  }
  raiseCanvasRevision();
}

bool EditorController::isNonBrushTool() const { return isNonBrushToolId(currentTool_); }
bool EditorController::isEraserTool() const { return isEraserToolId(currentTool_); }
bool EditorController::isSelectionTool() const { return isSelectionToolId(currentTool_); }
bool EditorController::isLetteringTool() const { return isLetteringToolId(currentTool_); }

BrushSettings EditorController::currentBrushSettings() const {
  const QString& id = isNonBrushTool() ? lastBrush_ : currentTool_;
  auto it = brushSettings_.constFind(id);
  if (it == brushSettings_.constEnd()) throw StateError(QStringLiteral("no settings for the brush ") + id);
  return *it;
}

void EditorController::pushBrushToEngine() {
  if (isNonBrushTool()) {
    ++brushPushes_;  // a push still on its way must not bring the cursor back
    brushCursorSize_ = 0.0;
    raiseCanvasRevision();
    return;
  }
  BrushSettings brush = currentBrushSettings();
  brush.colour = qint32(colour_);
  brush.toneAngle = fill_.toneAngle;
  // The engine takes the brush on its worker; the cursor size is read once it has it.
  auto push = engineSetBrush(session_, brush);
  startDetached(finishBrushPush(std::move(push), ++brushPushes_, session_));
  raiseCanvasRevision();
}

QCoro::Task<> EditorController::finishBrushPush(QCoro::Task<void> push, quint64 number, DrawingSession session) {
  QPointer<EditorController> self(this);
  try {
    co_await std::move(push);
  } catch (...) {
    if (self) reportEngineFailure(QStringLiteral("engine.setBrush"), std::current_exception());
    co_return;
  }
  // Only the newest push on the current drawing decides the cursor.
  if (!self || disposed_ || number != brushPushes_ || !(session == session_)) co_return;
  try {
    brushCursorSize_ = engineBrushCursorSize(session_);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.brushCursorSize"), std::current_exception());
    co_return;
  }
  raiseCanvasRevision();
  notify();
}

void EditorController::setHand() {
  const Preferences& p = AppPreferences::instance().values();
  HandSettings hand;
  hand.handFloor = p.handFloor;
  hand.handCeiling = p.handCeiling;
  hand.handFirmness = p.handFirmness;
  hand.handSteady = p.handSteady;
  hand.handTidy = p.handTidy;
  try {
    engineSetHand(session_, hand);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.setHand"), std::current_exception());
  }
}

QCoro::Task<> EditorController::refreshLayerThumbnails() {
  QPointer<EditorController> self(this);
  const std::optional<QSet<qint64>> pending = std::exchange(changedLayers_, QSet<qint64>{});
  const DrawingSession session = session_;
  const QList<LayerInfo> layers = layers_;
  QList<QImage> replaced;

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
    if (!self || disposed_ || !(session_ == session)) co_return;
    const qint64 id = layer.id;
    if (pending && !pending->contains(id) && layerThumbnails_.contains(id)) continue;
    auto layerTask = fetch(false, id);
    std::optional<QImage> image = co_await std::move(layerTask);
    if (!self || disposed_ || !(session_ == session)) co_return;
    // A layer whose thumbnail failed (already reported) is left for the next refresh, mask too.
    if (!image) continue;
    if (layerThumbnails_.contains(id)) replaced.append(layerThumbnails_.take(id));
    layerThumbnails_.insert(id, std::move(*image));
    if (!layer.hasMask) continue;
    auto maskTask = fetch(true, id);
    std::optional<QImage> maskImage = co_await std::move(maskTask);
    if (!self || disposed_ || !(session_ == session)) co_return;
    if (maskImage) {
      if (maskThumbnails_.contains(id)) replaced.append(maskThumbnails_.take(id));
      maskThumbnails_.insert(id, std::move(*maskImage));
    }
  }
  if (!self || disposed_ || !(session_ == session)) co_return;

  QSet<qint64> present;
  QSet<qint64> masked;
  for (const LayerInfo& layer : layers_) {
    present.insert(layer.id);
    if (layer.hasMask) masked.insert(layer.id);
  }
  for (auto it = layerThumbnails_.begin(); it != layerThumbnails_.end();) {
    if (present.contains(it.key())) {
      ++it;
    } else {
      replaced.append(it.value());
      it = layerThumbnails_.erase(it);
    }
  }
  for (auto it = maskThumbnails_.begin(); it != maskThumbnails_.end();) {
    if (masked.contains(it.key())) {
      ++it;
    } else {
      replaced.append(it.value());
      it = maskThumbnails_.erase(it);
    }
  }
  raiseCanvasRevision();
  notify();
  // The frame being drawn may still show the replaced images; they go after it.
  if (!replaced.isEmpty()) appTimers().afterFrame([images = std::move(replaced)] { (void)images; });
}

}  // namespace quvrel
