// The canvas's side of the editor: the gestures of the pointer road by tool (begin, move, end,
// cancel), hover, undo and redo, the quick tool ring and the view operations of the canvas.
// Every step runs its engine calls in a guard: a failure is journalled and shown, and the
// pointer road goes on.
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include "bridge/engine_calls.h"
#include "core/app_preferences.h"
#include "editor/editor_controller.h"
#include "editor/tool_ids.h"
#include "kit/brush_tip_icon.h"
#include "kit/theme.h"
#include "lettering/lettering_controller.h"
#include "tools/brush_library.h"

namespace quvrel {

namespace {

const QString kSelRect = QStringLiteral("selRect");
const QString kSelLasso = QStringLiteral("selLasso");

// Built-in tools' labels: text key and French text.
struct ToolLabel {
  const char* id;
  const char* key;
  const char* french;
};
constexpr ToolLabel kToolLabels[] = {
    {"curseur", "b_cursor", "Curseur"}, {"stylo", "b_pen", "Stylo technique"}, {"lettrage", "b_lettering", "Lettrage"},
    {"plume", "quill", "Plume"},        {"pinceau", "brush", "Pinceau"},       {"feutre", "marker", "Feutre"},
    {"crayon", "pencil", "Crayon"},     {"fusain", "b_charcoal", "Fusain"},    {"texte", "lettering_text_tool", "Texte"},
};

QString toolLabelFor(const UiText& texts, const QString& id) {
  for (const ToolLabel& t : kToolLabels)
    if (id == QLatin1String(t.id)) return texts.textOr(QString::fromLatin1(t.key), QString::fromUtf8(t.french));
  // Graded pencils: "mine" followed by the grade.
  if (id.startsWith(QLatin1String("mine")) && id.size() > 4)
    return texts.textOr(QStringLiteral("b_graded"), QStringLiteral("Crayon {g}"), {{QStringLiteral("g"), id.mid(4)}});
  if (const std::optional<LibraryBrush> brush = BrushLibrary::instance().findBrush(id)) return brush->name;
  return id;
}

}  // namespace

// ---- the gesture road ----

bool EditorController::startGesture(QPointF point, double pressure) {
  try {
    recordPressureSample(pressure);
    if (openPanel_ != Panel::none && openPanel_ != Panel::layers) {
      openPanel_ = Panel::none;
      notify();
    }
    gestureStart_ = point;
    lastPointer_ = point;
    gestures_.historyAtStart = historyPosition();

    if (templatePlacing_ && currentTemplate_) {
      gesture_ = Gesture::placeTemplate;
      gestures_.templatePositionAtStart = templatePosition_;
      gestures_.templateScaleAtStart = templateScale_;
      return true;
    }
    if (currentTool_ == QLatin1String("curseur") || isLetteringTool()) return false;
    if (currentTool_ == QLatin1String("pot")) {
      fillAt(point);
      return false;
    }
    if (currentTool_ == QLatin1String("pipette")) {
      pickColourAt(point);
      return false;
    }
    if (currentTool_ == QLatin1String("degrade")) {
      try {
        engineBeginGradient(session_);
      } catch (...) {
        reportCommandFailure(QStringLiteral("beginGradient"), std::current_exception(), true);
        return false;
      }
      gesture_ = Gesture::gradient;
      return true;
    }
    if (isSelectionTool()) {
      if (selectionOutline_) {
        const int handle = int(engineSelectionHandleAt(session_, point.x(), point.y()));
        if (handle >= 1) {
          gesture_ = Gesture::transform;
          transformHandle_ = handle;
          transformAtStart_ = selectionTransform_;
          return true;
        }
        if (engineSelectionContains(session_, point.x(), point.y())) {
          gesture_ = Gesture::move;
          transformAtStart_ = selectionTransform_;
          return true;
        }
      }
      if (currentTool_ == kSelLasso) {
        gesture_ = Gesture::lasso;
        lassoPoints_ = {point.x(), point.y()};
      } else {
        gesture_ = Gesture::rectangle;
      }
      selectionTransform_ = identityTransform();
      return true;
    }
    if (rulerPlacing_) {
      gesture_ = Gesture::placeRuler;
      return true;
    }

    const QString layerLocked = texts_.textOr(QStringLiteral("layer_locked"), QStringLiteral("Calque verrouillé"));
    if (shapes_.kind) {
      if (!engineBeginShape(session_, *shapes_.kind, shapeSettings())) {
        showStatus(layerLocked);
        return false;
      }
      gesture_ = Gesture::shape;
      shapes_.constrainAtStart = shapes_.constrain;
      return true;
    }
    if (engineIsStampBrush(session_)) {
      if (!engineBeginStamp(session_)) {
        showStatus(layerLocked);
        return false;
      }
      gesture_ = Gesture::stamp;
      engineStampDrag(session_, point.x(), point.y(), point.x(), point.y());
      scheduleRefresh();
      return true;
    }
    gesture_ = Gesture::stroke;
    if (!engineBeginStroke(session_, point.x(), point.y(), pressure)) {
      const std::optional<LayerInfo> layer = currentLayer();
      if (layer && layer->locked) {
        gesture_ = Gesture::none;
        showStatus(layerLocked);
        return false;
      }
      // A selection may keep the stroke out; without it the stroke may begin.
      dropSelection();
      if (!engineBeginStroke(session_, point.x(), point.y(), pressure)) {
        gesture_ = Gesture::none;
        // The other refusal: a layer that is not shown takes no paint, and says so.
        if (layer && !layer->visible)
          showStatus(texts_.textOr(QStringLiteral("layer_hidden"), QStringLiteral("Calque masqué")));
        return false;
      }
    }
    scheduleRefresh();
    return true;
  } catch (...) {
    gesture_ = Gesture::none;
    reportCommandFailure(QStringLiteral("startGesture"), std::current_exception(), true);
    return false;
  }
}

void EditorController::updateGesture(QPointF point, double pressure) {
  lastPointer_ = point;
  recordPressureSample(pressure);
  const QPointF s = gestureStart_;
  try {
    switch (gesture_) {
      case Gesture::stroke:
        engineStrokeTo(session_, point.x(), point.y(), pressure);
        scheduleRefresh();
        break;
      case Gesture::stamp:
        engineStampDrag(session_, s.x(), s.y(), point.x(), point.y());
        scheduleRefresh();
        break;
      case Gesture::gradient: {
        GradientSettings g;
        g.flag1 = fill_.gradientRadial;
        g.flag2 = fill_.gradientToTransparent;
        g.startColour = qint32(colour_);
        g.endColour = qint32(previousColour_.value_or(colour_));
        g.opacity = currentBrushSettings().opacity;
        engineGradientDrag(session_, s.x(), s.y(), point.x(), point.y(), g);
        scheduleRefresh();
        break;
      }
      case Gesture::rectangle:
        engineSelectRect(session_, s.x(), s.y(), point.x(), point.y());
        refreshSelection();
        break;
      case Gesture::lasso: {
        lassoPoints_ << point.x() << point.y();
        if (lassoPoints_.size() >= 6) {
          QList<float> points;
          for (double v : lassoPoints_) points << float(v);
          engineSelectLasso(session_, points);
        }
        refreshSelection();
        break;
      }
      case Gesture::move: {
        TransformSettings moved = transformAtStart_;
        moved.moveX = transformAtStart_.moveX + (point.x() - s.x());
        moved.moveY = transformAtStart_.moveY + (point.y() - s.y());
        selectionTransform_ = moved;
        placeSelection();
        break;
      }
      case Gesture::transform: {
        TransformSettings next;
        try {
          next = engineTransformSelection(session_, transformAtStart_, transformHandle_, s.x(), s.y(), point.x(),
                                          point.y(), shapes_.constrain, distort_);
        } catch (...) {
          reportCommandFailure(QStringLiteral("transformSelection"), std::current_exception(), true);
          break;
        }
        selectionTransform_ = next;
        placeSelection();
        break;
      }
      case Gesture::shape:
        if (shapes_.constrain != shapes_.constrainAtStart && shapes_.kind) {
          shapes_.constrainAtStart = shapes_.constrain;
          engineBeginShape(session_, *shapes_.kind, shapeSettings());
        }
        engineShapeDrag(session_, s.x(), s.y(), point.x(), point.y());
        scheduleRefresh();
        break;
      case Gesture::placeRuler:
        placeRuler(s, point);
        break;
      case Gesture::placeTemplate: {
        // Drags are measured against the drawing area (1200 × 800 before it is known).
        const QSizeF area = canvasViewport_.value_or(QSizeF(1200, 800));
        const double width = std::max(1.0, area.width()), height = std::max(1.0, area.height());
        if (shapes_.constrain) {
          const double h = std::max(height / 3, 120.0);
          const double factor = std::pow(2.4, (s.y() - point.y()) / h);
          templateScale_ = std::clamp(gestures_.templateScaleAtStart * factor, 0.2, 4.0);
          templatePosition_ = gestures_.templatePositionAtStart;
        } else {
          templateScale_ = gestures_.templateScaleAtStart;
          templatePosition_ = QPointF(
              std::clamp(gestures_.templatePositionAtStart.x() + (point.x() - s.x()) / width, -1.0, 2.0),
              std::clamp(gestures_.templatePositionAtStart.y() + (point.y() - s.y()) / height, -1.0, 2.0));
        }
        raiseCanvasRevision();
        notify();
        break;
      }
      default:
        break;
    }
  } catch (...) {
    reportCommandFailure(QStringLiteral("updateGesture"), std::current_exception(), true);
  }
}

void EditorController::completeGesture() {
  const Gesture gesture = std::exchange(gesture_, Gesture::none);
  try {
    switch (gesture) {
      case Gesture::stroke:
        engineEndStroke(session_);
        break;
      case Gesture::stamp:
        engineEndStamp(session_);
        break;
      case Gesture::gradient:
        engineCommitPreview(session_);
        break;
      case Gesture::rectangle:
      case Gesture::lasso:
        refreshSelection();
        if (!selectionOutline_) showStatus(texts_.textOr(QStringLiteral("sel_taken"), QStringLiteral("Sélection")));
        break;
      case Gesture::shape:
        engineEndShape(session_);
        ++shapes_.seed;  // the next shape differs
        break;
      case Gesture::placeRuler:
        rulerPlacing_ = false;
        showStatus(texts_.textOr(QStringLiteral("ruler_set"), QStringLiteral("Règle posée")));
        break;
      default:
        break;
    }
    lassoPoints_.clear();
    scheduleRefresh();
    reloadEngineState(QSet<qint64>{qint64(engineCurrentLayerId(session_))});
  } catch (...) {
    reportCommandFailure(QStringLiteral("completeGesture"), std::current_exception(), true);
  }
}

void EditorController::cancelGesture() {
  const Gesture gesture = std::exchange(gesture_, Gesture::none);
  try {
    bool marked = false;
    switch (gesture) {
      case Gesture::gradient:
        engineStopGradient(session_);
        marked = true;
        break;
      case Gesture::move:
      case Gesture::transform:
        selectionTransform_ = transformAtStart_;
        placeSelection();
        break;
      case Gesture::stamp:
        engineStopStamp(session_);
        marked = true;
        break;
      case Gesture::shape:
        engineStopShape(session_);
        marked = true;
        break;
      case Gesture::placeRuler:
        rulerPlacing_ = false;
        refreshRuler();
        break;
      case Gesture::placeTemplate:
        templatePosition_ = gestures_.templatePositionAtStart;
        templateScale_ = gestures_.templateScaleAtStart;
        raiseCanvasRevision();
        break;
      default:
        engineStopStroke(session_);
        marked = gesture == Gesture::stroke;
        break;
    }
    lassoPoints_.clear();
    scheduleRefresh();
    // The engine keeps what a mark drew when it is ended early: its history and layers moved.
    if (marked) reloadEngineState(QSet<qint64>{qint64(engineCurrentLayerId(session_))});
  } catch (...) {
    reportCommandFailure(QStringLiteral("cancelGesture"), std::current_exception(), false);
  }
}

void EditorController::withdrawGesture() {
  const bool marking = gesture_ == Gesture::stroke || gesture_ == Gesture::stamp || gesture_ == Gesture::shape ||
                       gesture_ == Gesture::gradient;
  cancelGesture();
  if (!marking) return;
  try {
    // The engine keeps an ended mark as one history step: that step goes again.
    if (historyPosition() != gestures_.historyAtStart && engineUndo(session_)) syncAfterEngineEdit();
  } catch (...) {
    reportCommandFailure(QStringLiteral("withdrawGesture"), std::current_exception(), false);
  }
}

void EditorController::hoverAt(std::optional<QPointF> position) {
  gestures_.hover = position;
  int handle = 0;
  if (position && isSelectionTool() && selectionOutline_) {
    try {
      handle = int(engineSelectionHandleAt(session_, position->x(), position->y()));
    } catch (...) {
      reportEngineFailure(QStringLiteral("engine.selectionHandleAt"), std::current_exception());
    }
  }
  if (handle != gestures_.hoveredHandle) {
    gestures_.hoveredHandle = handle;
    notify();
  }
  raiseOverlayRevision();
}

void EditorController::undo() { stepHistory(false); }
void EditorController::redo() { stepHistory(true); }

void EditorController::stepHistory(bool forward) {
  lettering().endTextEditIfEditing();
  adjustmentPreview_.reset();
  selectionTransform_ = identityTransform();
  transformAtStart_ = identityTransform();
  try {
    if (forward ? engineRedo(session_) : engineUndo(session_)) syncAfterEngineEdit();
  } catch (...) {
    reportCommandFailure(forward ? QStringLiteral("redo") : QStringLiteral("undo"), std::current_exception(), true);
  }
  refreshSelection();
}

// ---- the small operations of the gestures ----

void EditorController::fillAt(QPointF point) {
  FillSettings f;
  f.tolerance = fill_.tolerance;
  f.allLayers = fill_.allLayers;
  f.gap = qint32(std::lround(fill_.gap));
  f.tone = fill_.screentone;
  f.toneScale = fill_.toneScale;
  f.toneWeight = fill_.toneWeight;
  f.toneAngle = fill_.toneAngle;
  f.opacity = currentBrushSettings().opacity;
  f.colour = qint32(colour_);
  bool filled = false;
  try {
    filled = engineFill(session_, point.x(), point.y(), f);
  } catch (...) {
    reportCommandFailure(QStringLiteral("fill"), std::current_exception(), true);
    return;
  }
  if (filled) syncAfterEngineEdit();
}

void EditorController::pickColourAt(QPointF point) {
  const std::optional<quint32> picked = enginePickColour(session_, point.x(), point.y(), true);
  if (!picked) return;
  setColour(*picked);
  showStatus(texts_.textOr(QStringLiteral("picked"), QStringLiteral("Couleur prélevée")));
  selectTool(lastBrush_);
}

void EditorController::placeRuler(QPointF start, QPointF end) {
  if (rulerKind_ == QLatin1String("ellipse"))
    engineRulerEllipse(session_, start.x(), start.y(), end.x(), end.y());
  else
    engineRulerLine(session_, start.x(), start.y(), end.x(), end.y());
  refreshRuler();
}

void EditorController::placeSelection() {
  try {
    enginePlaceSelection(session_, selectionTransform_);
  } catch (...) {
    reportCommandFailure(QStringLiteral("placeSelection"), std::current_exception(), true);
  }
  scheduleRefresh();
  refreshSelection();
}

void EditorController::dropSelection() {
  // Each step on its own: the outline goes whatever the engine answers.
  try {
    engineReleaseSelection(session_);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.releaseSelection"), std::current_exception());
  }
  try {
    engineClearSelection(session_);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.clearSelection"), std::current_exception());
  }
  selectionOutline_.reset();
  selectionCompanion_.reset();
  selectionTransform_ = identityTransform();
  syncAfterEngineEdit();
}

ShapeSettings EditorController::shapeSettings() const {
  ShapeSettings s;
  s.value1 = shapes_.polygonCorners;
  s.lineCount = shapes_.lineCount;
  s.effect1 = shapes_.firstRatio;
  s.effect2 = shapes_.spread;
  s.effect3 = shapes_.jitter;
  s.variation = shapes_.seed;
  s.shift = shapes_.constrain;
  return s;
}

void EditorController::recordPressureSample(double pressure) {
  PressureCalibration& c = gestures_.pressure;
  c.last = pressure;
  if (!c.calibrating || !(pressure > 0.01)) return;
  c.lowest = std::min(c.lowest, pressure);
  c.highest = std::max(c.highest, pressure);
}

void EditorController::setPressureCalibrating(bool on) {
  gestures_.pressure = PressureCalibration{};
  gestures_.pressure.calibrating = on;
  notify();
}

// ---- the quick tool ring ----

std::vector<QuickRingEntry> EditorController::quickTools() {
  std::vector<QuickRingEntry> entries;
  auto entry = [&](const QString& label, const QString& icon, std::function<void()> action, bool enabled = true) {
    QuickRingEntry e;
    e.label = label;
    e.icon = icon;
    e.action = std::move(action);
    e.enabled = enabled;
    entries.push_back(std::move(e));
    return &entries.back();
  };
  QPointer<EditorController> self(this);
  auto select = [self](QString id) {
    return [self, id] {
      if (self) self->selectTool(id);
    };
  };
  const QColor ink = QColor::fromRgba(colour_);
  auto tip = [ink](QString id) {
    return [ink, id](QPainter& p, const QRectF& r) {
      const QRectF box(r.center() - QPointF(9, 15), QSizeF(18, 30));
      paintBrushTip(p, box, id, ink);
    };
  };

  entry(texts_.textOr(QStringLiteral("undo"), QStringLiteral("Annuler le trait")), QStringLiteral("annuler"),
        [self] {
          if (self) self->undo();
        },
        canUndo_);
  entry(texts_.textOr(QStringLiteral("redo"), QStringLiteral("Refaire")), QStringLiteral("refaire"),
        [self] {
          if (self) self->redo();
        },
        canRedo_);
  entry(texts_.textOr(QStringLiteral("b_eyedropper"), QStringLiteral("Pipette")), QStringLiteral("pipette"),
        select(QStringLiteral("pipette")));
  if (isEraserTool()) {
    entry(texts_.textOr(QStringLiteral("back_to_brush"), QStringLiteral("Reprendre le pinceau")), {},
          select(lastBrush_))
        ->drawIcon = tip(lastBrush_);
  } else {
    entry(texts_.textOr(QStringLiteral("eraser"), QStringLiteral("Gomme")), QStringLiteral("gomme"),
          select(QStringLiteral("gomme")));
  }

  // The previous colour, or else the newest recent one that differs from the current colour.
  bool offered = previousColour_ && *previousColour_ != colour_;
  quint32 value = offered ? *previousColour_ : 0;
  for (qsizetype i = 0; !offered && i < recentColours_.size(); ++i)
    if (recentColours_[i] != colour_) {
      offered = true;
      value = recentColours_[i];
    }
  if (offered) {
    const QColor disc = QColor::fromRgba(value);
    entry(texts_.textOr(QStringLiteral("previous_color"), QStringLiteral("Couleur précédente")), {},
          [self, value] {
            if (self) self->setColour(value);
          })
        ->drawIcon = [disc](QPainter& p, const QRectF& r) {
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(AppPalette::current().surface, 2));
      p.setBrush(disc);
      p.drawEllipse(r.center(), 12, 12);
      p.restore();
    };
  }

  QStringList brushes;
  for (const QString& id : recentBrushes_)
    if (id != currentTool_ && !brushes.contains(id)) brushes << id;
  for (const char* name : {"stylo", "crayon", "pinceau", "feutre"}) {
    const QString id = QString::fromLatin1(name);
    if (id == currentTool_ || brushes.contains(id)) continue;
    if (brushSettings_.contains(id) || isNonBrushToolId(id) || BrushLibrary::instance().findBrush(id)) brushes << id;
  }
  for (const QString& id : brushes.mid(0, 3)) entry(toolLabelFor(texts_, id), {}, select(id))->drawIcon = tip(id);
  return entries;
}

void EditorController::openQuickRing(QPointF centre) {
  if (gesture_ != Gesture::none) cancelGesture();
  closeMenus();
  gestures_.quickRing.open(centre, quickTools());
  notify();
}

void EditorController::closeQuickRing() {
  gestures_.quickRing.closeRadialMenu();
  notify();
}

void EditorController::highlightRingEntry(std::optional<int> index) {
  if (!quickRingOpen() || gestures_.quickRing.hovered() == index) return;
  gestures_.quickRing.setRadialHover(index);
  notify();
}

// ---- the view ----

void EditorController::setPenTilt(float tilt, float orientation) {
  try {
    engineSetPenTilt(session_, tilt, orientation);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.setPenTilt"), std::current_exception());
  }
}

bool EditorController::moveView(const QString& name, const std::function<void()>& move) {
  // The view is the engine's: a move it cannot make leaves the view where it was.
  try {
    move();
    return true;
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.") + name, std::current_exception());
    return false;
  }
}

void EditorController::viewPan(float dx, float dy) {
  moveView(QStringLiteral("viewPan"), [&] { engineViewPan(session_, dx, dy); });
}

void EditorController::viewTwoFinger(QPointF a0, QPointF b0, QPointF a1, QPointF b1) {
  moveView(QStringLiteral("viewTwoFinger"), [&] {
    engineViewTwoFinger(session_, a0.x(), a0.y(), b0.x(), b0.y(), a1.x(), a1.y(), b1.x(), b1.y());
  });
}

void EditorController::zoomAt(QPointF focus, double factor) {
  if (moveView(QStringLiteral("zoomView"), [&] { engineZoomAt(session_, focus.x(), focus.y(), factor); }))
    refreshView();
}

void EditorController::fitView() {
  if (moveView(QStringLiteral("fitView"), [&] { engineFitView(session_); })) refreshView();
}

bool EditorController::penOnly() const { return AppPreferences::instance().values().penOnly; }

int EditorController::canvasTileSize() const {
  try {
    return int(engineTileSize(session_));
  } catch (...) {
    return 0;  // a drawing that is gone shows no tiles
  }
}

const QImage* EditorController::onionSkin() const {
  if (!backdropShown_ || !place_ || !place_->backdrop || place_->backdrop->isNull()) return nullptr;
  return &*place_->backdrop;
}

void EditorController::watchCanvas(QObject* receiver, CanvasEditorWatch watch) {
  if (watch.canvas) connect(this, &EditorController::canvasRevisionChanged, receiver, [f = watch.canvas] { f(); });
  if (watch.overlay) connect(this, &EditorController::overlayRevisionChanged, receiver, [f = watch.overlay] { f(); });
  if (watch.changed) connect(this, &EditorController::changed, receiver, [f = watch.changed] { f(); });
}

}  // namespace quvrel
