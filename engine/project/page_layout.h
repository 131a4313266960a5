#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "project/project_records.h"

namespace quvrel::engine {

using Outline = std::vector<PagePoint>;

// The panel outlines a layout cuts from a page: inside the margins, with the gutter between
// cells, in reading order (mirrored for right-to-left pages). Always at least one panel.
std::vector<Outline> layoutPanels(const PageFormat& format, const LayoutPreset& layout);
// The same for any format a caller may send: none for a page without area.
std::vector<Outline> layoutPolygons(const PageFormat& format, const LayoutPreset& layout);

// The built-in layouts, in the order menus and dialogs show them; "grid6" is the default of album
// pages and "splash" one panel over the whole page.
const std::vector<LayoutPreset>& layoutPresetCatalogue();
inline constexpr int kMaxGridColumns = 8;
inline constexpr int kMaxGridRows = 10;
// The regular grid of columns × rows (the built-in layout of that grid when there is one);
// "invalid panel count" outside 1..8 columns and 1..10 rows.
LayoutPreset gridLayout(int columns, int rows);

// Pixel size of a panel's drawing: its outline's bounding box at the format's resolution.
void panelPixelSize(const PageFormat& format, const Outline& outline, int& width, int& height);
// Left, top, width and height of the outline's bounding box.
std::vector<float> outlineBounds(const Outline& outline);

// Refuses formats no page can have (sizes, resolution, margins); "invalid page format".
void checkPageFormat(const PageFormat& format);

// Panel outlines are convex polygons of 3 to kMaxOutlinePoints vertices, either winding.
inline constexpr std::size_t kMaxOutlinePoints = 256;
inline constexpr float kMinPanelSide = 1.0f;  // millimetres
double outlineArea(const Outline& outline);   // unsigned
double signedOutlineArea(const Outline& outline);  // positive when clockwise on the page (y down)
// The outline without repeated points (the last against the first too) or vertices on a straight
// line between their neighbours.
Outline tidyOutline(Outline outline);
// Convex and simple (it turns once, all one way), with area; collinear vertices are allowed.
bool isConvexOutline(const Outline& outline);
bool outlineInsidePage(const Outline& outline, const PageFormat& format);
// Every side at least kMinPanelSide long, or, where `before` (the same outline before an edit) had
// a shorter side, no shorter than that side was.
bool sidesLongEnough(const Outline& outline, const Outline* before = nullptr);

// The outward unit normal of edge i (vertex i to the next): away from the outline's centre.
PagePoint edgeNormal(const Outline& outline, std::size_t edge);

// A convex outline cut along the line through a and b, the two pieces a gutter apart: the piece
// that comes first in reading order first. None when the line misses the outline (or leaves no
// sound piece on one side).
struct SplitPieces {
  Outline first;
  Outline second;
};
std::optional<SplitPieces> splitOutline(const Outline& outline, PagePoint a, PagePoint b, float gutter,
                                        bool rightToLeft);

// The edges of other panels that face edge `edge` of panel `panel` across the gutter: parallel,
// outside it at the gutter's distance, overlapping it along its length.
struct EdgeRef {
  std::size_t panel;
  std::size_t edge;
};
std::vector<EdgeRef> edgesAcrossGutter(const std::vector<Outline>& panels, std::size_t panel, std::size_t edge,
                                       float gutter);

}  // namespace quvrel::engine
