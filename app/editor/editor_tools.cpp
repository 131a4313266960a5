// The editor's side of the tools: changing the tool, the colour and the brush's settings, and
// sending the brush to the engine. The settings of every brush used are kept,
// imported brushes get theirs from the engine on first use.
#include <QPointer>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "editor/editor_controller.h"
#include "lettering/lettering_controller.h"
#include "tools/brush_library.h"

namespace quvrel {

void EditorController::selectTool(const QString& id) {
  if (!tools_.hasBrushSettings(id) && isImportedBrush(id) && BrushLibrary::instance().findBrush(id)) {
    if (std::optional<BrushSettings> settings = engineBrushSettings(id)) tools_.putBrushSettings(id, *settings);
  }
  if (!tools_.canChoose(id)) return;
  if (tools_.isLetteringTool() && !isLetteringTool(id)) lettering().deselect();
  tools_.choose(id);
  if (isLetteringTool(id)) {
    tools_.setLetteringPanelWaiting(false);
    startDetached(lettering().ensureFontsLoaded());
  }
  pushBrushToEngine();
  notify();
}

void EditorController::forgetMissingImportedBrushes() {
  QStringList missing;
  for (auto it = tools_.brushSettings().constBegin(); it != tools_.brushSettings().constEnd(); ++it)
    if (isImportedBrush(it.key()) && !BrushLibrary::instance().findBrush(it.key())) missing << it.key();
  if (tools_.forgetBrushes(missing))
    selectTool(tool_ids::brush);
  else
    notify();
}

void EditorController::refreshBrushIfCurrent(const QString& id) {
  if (tools_.currentTool() == id) pushBrushToEngine();
  notify();
}

void EditorController::setColour(quint32 argb, bool remember) {
  const quint32 before = tools_.colour();
  if (!tools_.setColour(argb, remember)) return;
  // Only a new colour goes to the engine; the recent and previous colours are the editor's own.
  if (tools_.colour() != before) {
    pushBrushToEngine();
    Q_EMIT colourChanged(tools_.colour());
  }
  notify();
}

void EditorController::setBrushSize(double size) {
  if (!tools_.setBrushSize(size)) return;
  pushBrushToEngine();
  notify();
}

void EditorController::setBrushOpacity(double opacity) {
  if (!tools_.setBrushOpacity(opacity)) return;
  pushBrushToEngine();
  notify();
}

void EditorController::setLetteringPanelWaiting(bool on) {
  if (tools_.setLetteringPanelWaiting(on)) notify();
}

void EditorController::setFill(const FillOptions& options) {
  const FillOptions before = tools_.fill();
  if (!tools_.setFill(options)) return;
  if (options.screentone != before.screentone || options.toneScale != before.toneScale ||
      options.toneWeight != before.toneWeight || options.toneAngle != before.toneAngle)
    previews_.clearTones();
  // The brush carries the screentone's angle.
  if (options.toneAngle != before.toneAngle && !tools_.isNonBrushTool()) pushBrushToEngine();
  notify();
}

void EditorController::putScreentonePreview(const QString& key, QImage image) {
  if (disposed_) return;
  tools_.putScreentonePreview(key, std::move(image));
}

void EditorController::setShapes(const ShapeOptions& options) {
  if (tools_.setShapes(options)) notify();
}

void EditorController::pushBrushToEngine() {
  if (tools_.isNonBrushTool()) {
    tools_.nextBrushPush();  // a push still on its way must not bring the cursor back
    tools_.setBrushCursorSize(0.0);
    raiseCanvasRevision();
    return;
  }
  // The engine takes the brush on its worker; the cursor size is read once it has it.
  auto push = engineSetBrush(session_, tools_.brushToSend());
  startDetached(finishBrushPush(std::move(push), tools_.nextBrushPush(), session_));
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
  if (!self || disposed_ || number != tools_.lastBrushPush() || !(session == session_)) co_return;
  try {
    tools_.setBrushCursorSize(engineBrushCursorSize(session_));
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.brushCursorSize"), std::current_exception());
    co_return;
  }
  raiseCanvasRevision();
  notify();
}

}  // namespace quvrel
