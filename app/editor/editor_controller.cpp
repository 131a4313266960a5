#include "editor/editor_controller.h"

#include <algorithm>
#include <limits>

#include "bridge/engine_calls.h"
#include "core/app_preferences.h"
#include "core/error_report.h"
#include "core/errors.h"
#include "editor/tool_ids.h"
#include "lettering/lettering_controller.h"

namespace quvrel {

namespace {

const QList<quint32>& initialRecentColours() {
  static const QList<quint32> colours{0xFF1A1612, 0xFF6E6862, 0xFFFFFFFF, 0xFFB5483A, 0xFFE8A93C,
                                      0xFFF2DC5C, 0xFF7FB45C, 0xFF3E7A52, 0xFF4FB3A5, 0xFF2F5C8A,
                                      0xFF6B4FB0, 0xFFD96E9A, 0xFF8A5A2B, 0xFFD9B27C};
  return colours;
}

}  // namespace

std::int64_t historyCounterValue(quint64 counter) {
  constexpr auto largest = quint64(std::numeric_limits<std::int64_t>::max());
  return counter > largest ? std::numeric_limits<std::int64_t>::max() : std::int64_t(counter);
}

EditorController::EditorController(DrawingSession session, UiText texts, QObject* parent) : QObject(parent) {
  brushIds_ = quvrel::engineBrushIds();  // the engine's list, not the accessor
  secondIds_ = engineSecondIdList();
  screentoneIds_ = engineScreentoneIds();
  recentColours_ = initialRecentColours();
  texts_ = std::move(texts);
  session_ = std::move(session);
  for (const QString& id : brushIds_) {
    std::optional<BrushSettings> settings = engineBrushSettings(id);
    if (!settings) throw StateError(QStringLiteral("the engine has no default settings for the brush ") + id);
    brushSettings_.insert(id, *settings);
  }
  pushBrushToEngine();
  setHand();
  reloadEngineState();
  refreshLetteringItems();
  // The blank start-up sheet is no unsaved work, whatever its set-up left in the history.
  markSaved();
  connect(&AppPreferences::instance(), &AppPreferences::revisionChanged, this, &EditorController::notify);
}

EditorController::~EditorController() { disposed_ = true; }

void EditorController::setTexts(UiText texts) {
  texts_ = std::move(texts);
  raiseCanvasRevision();
  notify();
}

LetteringController& EditorController::lettering() {
  if (!lettering_) lettering_ = new LetteringController(*this);
  return *lettering_;
}

DrawingSession EditorController::attachSession(DrawingSession session) {
  endGesture();
  DrawingSession previous = std::exchange(session_, std::move(session));
  currentTemplate_.reset();
  templatePlacing_ = false;
  selectionOutline_.reset();
  selectionCompanion_.reset();
  selectionTransform_ = identityTransform();
  transformAtStart_ = identityTransform();
  rulerKind_ = QStringLiteral("aucune");
  rulerPoints_.clear();
  vanishingPoints_.clear();
  rulerPlacing_ = false;
  adjustmentPreview_.reset();
  tiles_.clear();
  layerThumbnails_.clear();
  maskThumbnails_.clear();
  changedLayers_.reset();
  // The new drawing's grid is laid out afresh; the old size says nothing about it.
  canvasSize_ = QSize(0, 0);
  pushBrushToEngine();
  setHand();
  engineSetSymmetry(session_, symmetry_);
  if (canvasViewport_) {
    engineSetViewportSize(session_, canvasViewport_->width(), canvasViewport_->height());
    engineFitView(session_);
  }
  // Every tile of the new drawing is waiting to be fetched.
  engineCall90(session_);
  markSaved();
  refreshView();
  lettering().resetItemPictures();
  syncAfterEngineEdit();
  return previous;
}

void EditorController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  disconnect(&AppPreferences::instance(), nullptr, this, nullptr);
  statusTimer_.reset();
  thumbnailTimer_.reset();
  place_.reset();
  tiles_.clear();
  layerThumbnails_.clear();
  maskThumbnails_.clear();
  screentonePreviews_.clear();
  pagePreviews_.clear();
  session_.dispose();
}

void EditorController::setCallbacks(EditorCallbacks callbacks) {
  callbacks_ = std::move(callbacks);
  notify();
}

void EditorController::setTitle(std::optional<QString> title) {
  title_ = std::move(title);
  notify();
}

void EditorController::setBackLabel(QString label) {
  backLabel_ = std::move(label);
  notify();
}

void EditorController::setPages(QList<PageInfo> pages) {
  pages_ = std::move(pages);
  notify();
}

void EditorController::setHooks(EditorHooks hooks) {
  hooks_ = std::move(hooks);
  notify();
}

void EditorController::setPlace(std::optional<EditPlace> place) {
  // The replaced place's thumbnails and backdrop go with it.
  place_ = std::move(place);
  if (!place_) backdropShown_ = false;
  raiseCanvasRevision();
  notify();
}

void EditorController::dropPanelImage(quint64 panelId) {
  if (place_) place_->imageCache.remove(panelId);
}

void EditorController::setBackdropShown(bool on) {
  if (backdropShown_ == on) return;
  backdropShown_ = on;
  raiseCanvasRevision();
  notify();
}

void EditorController::notify() { Q_EMIT changed(); }

void EditorController::raiseCanvasRevision() { Q_EMIT canvasRevisionChanged(++canvasRevision_); }
void EditorController::raiseOverlayRevision() { Q_EMIT overlayRevisionChanged(++overlayRevision_); }

void EditorController::showStatus(const QString& text) {
  status_ = text;
  statusTimer_ = appTimers().start(kStatusDuration, false, [this] {
    status_.reset();
    notify();
  });
  notify();
}

std::int64_t EditorController::historyPosition() const { return historyCounterValue(engineHistoryState(session_)); }

std::int64_t EditorController::markSaved() {
  historyMark_ = historyPosition();
  return historyMark_;
}

bool EditorController::hasUnsavedChanges() const { return historyPosition() != historyMark_; }

void EditorController::setColour(quint32 argb, bool remember) {
  constexpr qsizetype kRecentColours = 14;
  const quint32 opaque = argb | 0xFF000000u;
  const bool differs = opaque != colour_;
  bool changed = differs;
  if (!remember) {
    // A drag passes through many colours; the one it started from is what its end replaces.
    if (differs && !passingFrom_) passingFrom_ = colour_;
  } else {
    const quint32 replaced = passingFrom_.value_or(colour_);
    passingFrom_.reset();
    if (replaced != opaque && previousColour_ != replaced) {
      previousColour_ = replaced;
      changed = true;
    }
    if (recentColours_.isEmpty() || recentColours_.first() != opaque) {
      recentColours_.removeAll(opaque);
      recentColours_.prepend(opaque);
      if (recentColours_.size() > kRecentColours) recentColours_.resize(kRecentColours);
      changed = true;
    }
  }
  if (!changed) return;
  colour_ = opaque;
  if (differs) {
    pushBrushToEngine();
    Q_EMIT colourChanged(colour_);
  }
  notify();
}

void EditorController::changeBrushInForce(const std::function<void(BrushSettings&)>& change) {
  auto brush = brushSettings_.find(isNonBrushTool() ? lastBrush_ : currentTool_);
  if (brush == brushSettings_.end()) return;
  change(*brush);
  pushBrushToEngine();
  notify();
}

void EditorController::setBrushSize(double size) {
  changeBrushInForce([&](BrushSettings& b) { b.size = std::clamp(size, kMinBrushSize, kMaxBrushSize); });
}

void EditorController::setBrushOpacity(double opacity) {
  changeBrushInForce([&](BrushSettings& b) { b.opacity = std::clamp(opacity, kMinBrushOpacity, kMaxBrushOpacity); });
}

void EditorController::setLetteringPanelWaiting(bool on) {
  if (letteringPanelWaiting_ == on) return;
  letteringPanelWaiting_ = on;
  notify();
}

void EditorController::setFill(const FillOptions& options) {
  if (options == fill_) return;
  const bool toneChanged = options.screentone != fill_.screentone || options.toneScale != fill_.toneScale ||
                           options.toneWeight != fill_.toneWeight || options.toneAngle != fill_.toneAngle;
  fill_ = options;
  if (toneChanged) screentonePreviews_.clear();
  notify();
}

void EditorController::putScreentonePreview(const QString& key, QImage image) {
  if (disposed_) return;
  screentonePreviews_.insert(key, std::move(image));
}

void EditorController::setShapes(const ShapeOptions& options) {
  if (options == shapes_) return;
  shapes_ = options;
  notify();
}

const QStringList& EditorController::shapeKinds() {
  static const QStringList kinds{QStringLiteral("ligne"),    QStringLiteral("rectangle"), QStringLiteral("ellipse"),
                                 QStringLiteral("polygone"), QStringLiteral("focus"),     QStringLiteral("vitesse")};
  return kinds;
}

std::optional<LayerInfo> EditorController::currentLayer() const {
  for (const LayerInfo& layer : layers_)
    if (qint64(layer.id) == currentLayerId_) return layer;
  return std::nullopt;
}

TransformSettings EditorController::identityTransform() {
  TransformSettings t;
  t.scaleX = 1.0;
  t.scaleY = 1.0;
  return t;
}

void EditorController::setCanvasViewport(QSizeF size) {
  if (canvasViewport_ == size) return;
  canvasViewport_ = size;
  engineSetViewportSize(session_, size.width(), size.height());
  refreshView();
}

void EditorController::setOpenPanel(Panel panel) {
  if (openPanel_ == panel) return;
  openPanel_ = panel;
  notify();
}

void EditorController::closeMenus() {
  if (openPanel_ == Panel::none) return;
  openPanel_ = Panel::none;
  notify();
}

void EditorController::endGesture() {
  const Gesture gesture = std::exchange(gesture_, Gesture::none);
  switch (gesture) {
    case Gesture::stroke:
      engineStopStroke(session_);
      break;
    case Gesture::stamp:
      engineStopStamp(session_);
      break;
    case Gesture::shape:
      engineStopShape(session_);
      break;
    case Gesture::gradient:
      engineStopGradient(session_);
      break;
    default:
      break;
  }
  lassoPoints_.clear();
}

}  // namespace quvrel
