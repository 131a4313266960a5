// The tool panels' door of the editor: the brush's steadiness and fit, the stroke sample and the
// screentone swatches, the shape and effect modes, and the zoom control's view moves.
#include <cmath>

#include "bridge/engine_calls.h"
#include "canvas/effect_presets.h"
#include "editor/editor_controller.h"

namespace quvrel {

void EditorController::setBrushStabilizer(double stabilizer) {
  // A false answer from the tools ends the call here, with neither an engine push nor a
  // notification.
  if (!tools_.setBrushStabilizer(stabilizer)) return;
  pushBrushToEngine();
  notify();
}

void EditorController::setBrushFit(double fit) {
  if (!tools_.setBrushFit(fit)) return;
  pushBrushToEngine();
  notify();
}

const QImage* EditorController::brushSampleImage() {
  // Callers must expect null: a non-brush tool has no stroke to sample, and a disposed editor
  // gives no picture.
  if (tools_.isNonBrushTool() || disposed_) return nullptr;
  const BrushSettings brush = tools_.currentBrushSettings();
  StrokeSampleRequest request;
  request.brush = tools_.currentTool();
  request.colour = tools_.colour();
  request.size = brush.size;
  request.opacity = brush.opacity;
  request.stabilizer = brush.stabilizer;
  return previews_.sample(request);
}

const QImage* EditorController::tonePreviewImage(const QString& pattern) {
  if (disposed_) return nullptr;
  const FillOptions& fill = tools_.fill();
  TonePreviewRequest request;
  request.pattern = pattern;
  request.colour = tools_.colour();
  request.scale = fill.toneScale;
  request.weight = fill.toneWeight;
  request.angle = fill.toneAngle;
  return previews_.tone(request);
}

void EditorController::setShapeMode(const std::optional<QString>& mode) {
  ShapeOptions shapes = tools_.shapes();
  // Choosing the kind that is already set clears it, so the same button arms and disarms a shape.
  shapes.kind = shapes.kind == mode ? std::nullopt : mode;
  tools_.setShapes(shapes);
  // Arming a shape under a non-brush tool brings back the last brush; disarming leaves the tool
  // alone.
  if (shapes.kind && tools_.isNonBrushTool())
    selectTool(tools_.lastBrush());  // notifies
  else
    notify();
}

void EditorController::setShapeValues(std::optional<int> sides, std::optional<int> lineCount,
                                      std::optional<double> spread, std::optional<double> jitter) {
  // Works on a copy of the current options, so an absent argument keeps its field: sides of 6
  // alone changes polygonCorners and leaves lineCount, spread and jitter.
  ShapeOptions shapes = tools_.shapes();
  if (sides) shapes.polygonCorners = *sides;
  if (lineCount) shapes.lineCount = *lineCount;
  if (spread) shapes.spread = *spread;
  if (jitter) shapes.jitter = *jitter;
  setShapes(shapes);
}

void EditorController::applyEffectPreset(const EffectPreset& preset) {
  // Sets the kind outright where setShapeMode toggles it, so applying a preset twice leaves it
  // armed. Options the preset does not carry, such as polygonCorners, keep their values.
  ShapeOptions shapes = tools_.shapes();
  shapes.kind = preset.kind;
  shapes.lineCount = preset.lineCount;
  shapes.firstRatio = preset.innerValue;
  shapes.spread = preset.spread;
  shapes.jitter = preset.jitter;
  tools_.setShapes(shapes);
  if (tools_.isNonBrushTool())
    selectTool(tools_.lastBrush());
  else
    notify();
  showStatus(texts_.text(QStringLiteral("fx_armed")));
}

double EditorController::viewZoom() const {
  const std::optional<ViewState>& view = mirror_.viewState();
  // Full scale stands in until a view has been read.
  return view ? view->scale : 1.0;
}

void EditorController::centreSheet(QSizeF viewSize) {
  // Dividing by 2.0 keeps the half pixel of an odd size: a sheet 2481 wide is centred on 1240.5.
  // The view is reread only if the move is answered with true.
  if (moveView(QStringLiteral("centreSheet"), [&] {
        engineShowSheetPoint(session_, engineCanvasWidth(session_) / 2.0, engineCanvasHeight(session_) / 2.0,
                             viewSize.width(), viewSize.height());
      }))
    refreshView();
}

}  // namespace quvrel
