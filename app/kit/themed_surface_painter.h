#pragma once

#include <QPainterPath>
#include <QSizeF>

#include "kit/appearance_values.h"
#include "kit/card_surface.h"

#include <optional>

class QPainter;

namespace quvrel {

// The surface behind popovers, hover tips and floating panels, in the look of the window style:
// shadow, fill, screentone or ruler, border (an ink ribbon in the ink kinds) and crop marks.
struct ThemedSurfacePainter {
  WindowStyle kind = WindowStyle::board;
  std::optional<CardTail> tail;
  bool operator==(const ThemedSurfacePainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// A hand-inked band along every closed contour of a path, its width swinging between 0.75 and
// 1.25 × base; it depends only on arc length, so it is the same on every repaint.
QPainterPath inkRibbonPath(const QPainterPath& outline, double base);

// The number of intervals the ribbon samples along a contour of the given length.
int inkRibbonIntervals(double contourLength);

}  // namespace quvrel
