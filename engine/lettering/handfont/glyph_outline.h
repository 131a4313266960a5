#pragma once

#include <vector>

namespace quvrel::engine::handfont {

// A pen stroke of a drawn glyph, in em, y downwards: a round nib of `width` dragged through the
// points (one point is a dot).
struct PenStroke {
  float width = 0.04f;
  std::vector<float> points;  // x0, y0, x1, y1, ...
};

struct OutlinePoint {
  double x = 0, y = 0;
  bool corner = false;  // kept sharp; the other points shape a smooth curve between them
};

// A closed contour of a glyph's filled shape, in em, y downwards. Outer contours wind one way and
// holes the other (positive shoelace area for an outer one in these coordinates).
using Contour = std::vector<OutlinePoint>;

struct GlyphOutline {
  std::vector<Contour> contours;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;  // of the ink; all zero when there is none
  bool empty() const { return contours.empty(); }
};

// Tuning of the outline: the grid the strokes' distance field is sampled on, how far the
// simplified contour may stray from the exact one, and under what distance successive stroke
// points are merged (a trembling pen gives many close points).
struct OutlineSettings {
  double cellsPerEm = 320;
  double tolerance = 0.0012;  // em
  double mergeDistance = 0.006;  // em
};

// The union of the strokes' shapes (each a chain of capsules with round caps and joins) as closed
// contours. Points that are not finite are dropped, widths are clamped to a sane nib; a glyph of
// no ink gives no contour.
GlyphOutline outlineOfStrokes(const std::vector<PenStroke>& strokes, const OutlineSettings& settings = {});

// The strokes' points after merging those closer than `distance` to the last one kept (the last
// point of a stroke always stays), non-finite ones dropped.
std::vector<float> mergedPoints(const std::vector<float>& points, double distance);

// Signed area of a contour by the shoelace formula, in its own coordinates.
double signedArea(const Contour& contour);

}  // namespace quvrel::engine::handfont
