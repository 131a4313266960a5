#pragma once

#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "core/side_panels.h"

namespace quvrel {

class CanvasEditor;

// The dashes along a contour of the given length: 5 on, 5 off, from its start.
std::vector<std::pair<double, double>> dashPieces(double length);
// The handles of a transform box: each corner, then the middle of its edge to the next corner.
std::vector<QPointF> transformBoxHandles(const std::vector<QPointF>& corners);
// The brush ring shows over the canvas for every tool but the cursor and the lettering tools,
// while no side menu other than the layers is open.
bool brushCursorShown(const QString& tool, Panel openPanel);
// The outer and inner radii of the brush ring.
std::pair<double, double> brushRingRadii(double cursorSize);

// The top layer of the canvas, in canvas pixels: the placed ruler and, in perspective, the
// vanishing points; the pose mannequin; the selection outline with its transform box; the brush
// cursor. Repaints on canvasRevision and overlayRevision; equal while it draws the same
// editor.
struct CanvasFeedbackPainter {
  const CanvasEditor* editor = nullptr;

  bool operator==(const CanvasFeedbackPainter& other) const { return editor == other.editor; }
  void paint(QPainter& p, QSizeF size) const;
  // What the layer covers now, so that a change repaints only there and where it was.
  QRectF bounds() const;
};

// Draws a closed outline (x0, y0, x1, y1, …) as a white line under dark dashes; with at least
// four corners in `box`, the transform box over it. Nothing for fewer than two points.
void paintSelectionOutline(QPainter& p, const QList<float>& outline, const QList<float>& box,
                           std::optional<QPointF> rotationHandle);

}  // namespace quvrel
