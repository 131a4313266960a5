/*
 * Builds the outline of a bubble kind's picture as a single path, then fills and strokes it.
 */
#include "kit/bubble_kind_icon_painter.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace quvrel {

QPainterPath bubbleKindIconPath(BubbleShape kind, QSizeF size) {
  const double w = size.width(), h = size.height();
  QPainterPath path;
  switch (kind) {
    case BubbleShape::speech: {
      QPainterPath oval;
      // The insets are fixed, so w must exceed 6 and h 24 for the oval to have any area. At 60 ×
      // 60 it spans y 3 to 39; the tail's root points at y 33 and 38 lie inside it and its tip
      // reaches y 57.
      oval.addEllipse(QRectF(QPointF(3, 3), QPointF(w - 3, h - 21)));
      QPainterPath tail;
      tail.moveTo(0.34 * w, h - 27);
      tail.lineTo(0.26 * w, h - 3);
      tail.lineTo(0.48 * w, h - 22);
      tail.closeSubpath();
      // United, so that the outline goes round the tail instead of across its root.
      path = oval.united(tail);
      break;
    }
    case BubbleShape::shout: {
      for (int j = 0; j < 26; ++j) {
        // 26 points, π/13 apart, start at the top (−π/2, as y grows downwards). Even ones are the
        // tips, odd ones the notches at 0.76 of the radius.
        const double angle = j * std::numbers::pi / 13 - std::numbers::pi / 2;
        const double factor = j % 2 == 0 ? 1.0 : 0.76;
        const QPointF point(std::cos(angle) * w / 2 * factor * 0.97 + w / 2,
                            std::sin(angle) * h / 2 * factor * 0.94 + h / 2);
        if (j == 0)
          path.moveTo(point);
        else
          path.lineTo(point);
      }
      path.closeSubpath();
      break;
    }
    case BubbleShape::caption: path.addRect(QRectF(QPointF(3, 8), QPointF(w - 3, h - 16))); break;
  }
  return path;
}

void BubbleKindIconPainter::paint(QPainter& p, QSizeF size) const {
  const QPainterPath path = bubbleKindIconPath(kind, size);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(path, kind == BubbleShape::caption ? captionFill : QColor(Qt::white));
  // Stroked after the fill, which would otherwise cover the inner half of the line.
  p.setPen(QPen(outlineColour, kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
}

}  // namespace quvrel
