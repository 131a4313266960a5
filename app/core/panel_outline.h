#pragma once

#include <QPointF>
#include <QPolygonF>

// Whether a point lies in a panel's outline: the page editor and the album's sheet tiles ask the
// same question of the same outlines.
namespace quvrel {

// Whether p lies on the segment a–b (ends included), within a hair of float rounding.
bool pointOnSegment(QPointF p, QPointF a, QPointF b);
// Containment by the even-odd rule with the outline's edges and corners counted as inside. An
// outline without area (under three points, or all on one line) holds only the points of its
// segments: it never takes the whole page.
bool outlineContains(const QPolygonF& outline, QPointF p);

}  // namespace quvrel
