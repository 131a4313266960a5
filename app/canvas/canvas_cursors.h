#pragma once

#include <QString>

#include <Qt>

namespace quvrel {

// The mouse cursors of the canvas, by the system cursor kinds' names.
enum class CanvasCursor {
  basic,
  precise,
  text,
  grab,
  move,
  resizeUpDown,
  resizeLeftRight,
  resizeUpLeftDownRight,
  resizeUpRightDownLeft,
};

// The cursor over the canvas: "grab" while panning or the space bar is held, else by the handle
// under the pointer and the tool.
CanvasCursor canvasCursorFor(const QString& tool, int hoveredHandle, bool distortCorners, bool panning);
Qt::CursorShape cursorShapeOf(CanvasCursor cursor);

}  // namespace quvrel
