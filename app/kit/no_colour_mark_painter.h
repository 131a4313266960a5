#pragma once

#include <QLineF>
#include <QPainter>
#include <QSizeF>

namespace quvrel {

// The red slash over a swatch that holds no colour (an ARGB value below 0x01000000, fully
// transparent): one round-capped line, 1.6 wide, from the lower left to the upper right. All
// instances are alike, so a new one never asks for a repaint.
struct NoColourMarkPainter {
  bool operator==(const NoColourMarkPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// The slash from (0.24 w, 0.76 h) to (0.76 w, 0.24 h).
QLineF noColourSlash(QSizeF size);
// Whether a swatch of the ARGB value shows the mark instead of its colour.
inline bool showsNoColourMark(quint32 argb) { return argb < 0x01000000u; }

}  // namespace quvrel
