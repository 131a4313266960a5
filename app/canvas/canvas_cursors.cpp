/*
 * Picks the canvas cursor in two steps, first ranking panning over a hovered handle and a handle
 * over the tool, then mapping the chosen kind to Qt's shape.
 */
#include "canvas/canvas_cursors.h"

#include "tools/tool_catalogue.h"

namespace quvrel {

CanvasCursor canvasCursorFor(const QString& tool, int hoveredHandle, bool distortCorners, bool panning) {
  if (panning) return CanvasCursor::grab;
  if (hoveredHandle < 1) {
    if (tool == tool_ids::cursor || tool == tool_ids::bubble) return CanvasCursor::basic;
    if (tool == tool_ids::text) return CanvasCursor::text;
    return CanvasCursor::precise;
  }
  // Odd handles are corners and even ones edge middles, and opposite handles share a cursor: 1 and
  // 5 take one diagonal, while 3 and 7 reach the default and take the other. With distortCorners a
  // corner is not tied to a diagonal, so it shows the move cursor.
  switch (hoveredHandle) {
    case 1:
    case 5:
      return distortCorners ? CanvasCursor::move : CanvasCursor::resizeUpLeftDownRight;
    case 2:
    case 6:
      return CanvasCursor::resizeUpDown;
    case 4:
    case 8:
      return CanvasCursor::resizeLeftRight;
    case 9:
      return CanvasCursor::grab;
    default:
      return distortCorners ? CanvasCursor::move : CanvasCursor::resizeUpRightDownLeft;
  }
}

Qt::CursorShape cursorShapeOf(CanvasCursor cursor) {
  switch (cursor) {
    case CanvasCursor::basic:
      return Qt::ArrowCursor;
    case CanvasCursor::precise:
      return Qt::CrossCursor;
    case CanvasCursor::text:
      return Qt::IBeamCursor;
    case CanvasCursor::grab:
      return Qt::OpenHandCursor;
    case CanvasCursor::move:
      return Qt::SizeAllCursor;
    case CanvasCursor::resizeUpDown:
      return Qt::SizeVerCursor;
    case CanvasCursor::resizeLeftRight:
      return Qt::SizeHorCursor;
    case CanvasCursor::resizeUpLeftDownRight:
      return Qt::SizeFDiagCursor;
    case CanvasCursor::resizeUpRightDownLeft:
      return Qt::SizeBDiagCursor;
  }
  // Reached only by a value outside the enumeration.
  return Qt::ArrowCursor;
}

}  // namespace quvrel
