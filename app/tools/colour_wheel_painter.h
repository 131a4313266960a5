#pragma once

#include <QPainter>
#include <QSizeF>

#include "tools/colour_math.h"

namespace quvrel {

// The hue ring with the saturation/value square of the ring's hue inside it, and a marker on
// each: the hue on the ring, the colour in the square. Square; the width sets the size. A value:
// a new one that compares unequal repaints (a NaN never compares equal, so it repaints).
struct ColourWheelPainter {
  HsvColor hsv;

  bool operator==(const ColourWheelPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// The marker of a position: a disc of the colour, a 2-wide light ring at radius − 1 and a 1-wide
// dark ring at radius + 0.5, so that it shows on any colour in either theme.
void paintWheelMarker(QPainter& painter, QPointF position, const QColor& colour, double radius);

}  // namespace quvrel
