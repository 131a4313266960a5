#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>

#include "kit/bubble_shape.h"

class QPainter;

namespace quvrel {

// The outline of a bubble kind's small picture filling an area: an oval with a tail toward the
// lower left (speech), a burst of 13 spikes (shout), a box (caption).
QPainterPath bubbleKindIconPath(BubbleShape kind, QSizeF size);

// A bubble kind drawn as one path, filled (the caption with its own fill, the others white) and
// outlined 2.2 wide with round joins.
struct BubbleKindIconPainter {
  BubbleShape kind = BubbleShape::speech;
  QColor outlineColour;
  QColor captionFill;
  bool operator==(const BubbleKindIconPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;

  static constexpr double kStrokeWidth = 2.2;
};

}  // namespace quvrel
