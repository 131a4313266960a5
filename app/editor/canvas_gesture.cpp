/*
 * Maps tool kinds to the functions that begin their press. Fill and eyedropper do all their work
 * in that function and return no gesture, while the other rows point to starts defined elsewhere.
 * The base cancel() serves gestures that do not override it.
 */
#include "editor/canvas_gesture.h"

#include <algorithm>
#include <iterator>

#include "bridge/engine_calls.h"
#include "editor/editor_controller.h"

namespace quvrel {

namespace {

// The fill tool fills at the press and makes no gesture.
std::unique_ptr<CanvasGesture> fillAt(EditorController& editor, QPointF point, double) {
  const FillSettings settings = editor.tools().fillSettings();
  bool filled = false;
  try {
    filled = engineFill(editor.session(), point.x(), point.y(), settings);
  } catch (...) {
    // The failure is reported here, so the caller sees the same null as after a successful fill.
    editor.reportCommandFailure(QStringLiteral("fill"), std::current_exception(), true);
    return nullptr;
  }
  if (filled) editor.syncAfterEngineEdit();
  return nullptr;
}

// The eyedropper takes the colour under the press and hands back the last brush.
std::unique_ptr<CanvasGesture> pickColourAt(EditorController& editor, QPointF point, double) {
  // There is no guard here: unlike the fill, an engine exception goes on to the caller.
  const std::optional<quint32> picked = enginePickColour(editor.session(), point.x(), point.y(), true);
  // With no colour found, the colour and the eyedropper both stay as they are.
  if (!picked) return nullptr;
  editor.setColour(*picked);
  editor.showStatus(editor.texts().textOr(QStringLiteral("picked"), QStringLiteral("Couleur prélevée")));
  editor.selectTool(editor.lastBrush());
  return nullptr;
}

struct StartRow {
  ToolKind kind;
  GestureStart start;
};

constexpr StartRow kStarts[] = {
    {ToolKind::brush, startMark},
    {ToolKind::eraser, startMark},
    {ToolKind::cursor, startCursorPress},
    {ToolKind::fill, fillAt},
    {ToolKind::eyedropper, pickColourAt},
    {ToolKind::gradient, startGradient},
    {ToolKind::rectangleSelection, startRectangleSelection},
    {ToolKind::lassoSelection, startLassoSelection},
    {ToolKind::lettering, startLetteringPress},
};

}  // namespace

bool CanvasGesture::cancel() {
  engineStopStroke(editor_.session());
  // False tells the caller that no mark was kept.
  return false;
}

GestureStart gestureStartFor(ToolKind kind) {
  const auto row = std::find_if(std::begin(kStarts), std::end(kStarts), [kind](const StartRow& r) { return r.kind == kind; });
  // A kind without a row gives a null function, so test it before calling.
  return row == std::end(kStarts) ? nullptr : row->start;
}

}  // namespace quvrel
