#pragma once

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QSizeF>

#include "base/enum_names.h"

#include <vector>

class QPainter;

namespace quvrel {

// The glyphs of the window's caption buttons.
QUVREL_ENUM(CaptionGlyph, "_Glyph", minimise, maximise, restore, close)

// The kit slider's track and knob; value in 0..1 (the caller clamps).
struct ValueTrackPainter {
  double value = 0;
  bool filled = false;
  bool operator==(const ValueTrackPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};
double valueTrackKnobX(double value, double width);

// A transparency checkerboard of 5 × 5 cells behind pictures that may be transparent.
struct CheckerboardPainter {
  QColor first;
  QColor second;
  bool operator==(const CheckerboardPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};
// The top-left corners of the cells drawn in the second colour.
std::vector<QPointF> checkerboardCells(QSizeF size);

// The glyphs of the window's caption buttons, stroked 1 px around the box centre.
struct CaptionGlyphPainter {
  CaptionGlyph glyph = CaptionGlyph::close;
  QColor colour;
  bool operator==(const CaptionGlyphPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};
QPainterPath captionGlyphPath(CaptionGlyph glyph, QSizeF size);

}  // namespace quvrel
