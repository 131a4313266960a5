#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "bridge/engine_records.h"
#include "core/ui_text.h"
#include "core/window_places.h"

// The pages panel's numbers and rules as pure functions: where each view stands in the workspace,
// how the window moves and resizes, the pages' labels, and which tile lies under the pointer.
namespace quvrel {

// Thumbnail heights of the page grid in the full and the window views.
inline constexpr double kFullThumbnailHeight = 210;
inline constexpr double kWindowThumbnailHeight = 132;
// A press on a tile becomes a drag once the pointer is this far from where it went down.
inline constexpr double kPageDragThreshold = 8;
// The gap between tiles and rows of the grid.
inline constexpr int kPageGridGap = 14;
// The window view's header; the full view's inset from the area's edges.
inline constexpr double kPagesHeaderHeight = 36;
inline constexpr double kPagesFullInset = 24;
// At least this much of the window stays inside the area sideways.
inline constexpr double kPagesSideReach = 100;
// The bar view: its height, its gap above the area's bottom and its width limits.
inline constexpr double kPagesBarHeight = 44;
inline constexpr double kPagesBarBottomGap = 12;

// The window's top-left after a drag of its header: x within (100 − w)..(W − 100), y within
// 0..(H − 36); where the bounds cross, the lower bound wins.
QPointF movedPagesWindow(QPointF place, QSizeF size, QPointF delta, QSizeF area);
// The window's size after a drag of its grip, within 320..1600 × 200..1200.
QSizeF resizedPagesWindow(QSizeF size, QPointF delta);
// The widest the bar may be in an area W wide: clamp(W − 260, 180, 980).
double pagesBarMaxWidth(double areaWidth);
// The panel's box in the area: the full view inset by 24, the window view at its place, the bar
// `barWidth` wide (capped by pagesBarMaxWidth), centred, 12 above the bottom.
QRectF pagesPanelBox(PagesView view, QSizeF area, QPointF windowPlace, QSizeF windowSize, double barWidth);

// A page's number: its own, else its place in the album (index + 1).
qint64 pageNumberOf(const PageInfo& page, int index);
// The bar tile's two-digit number: "01" … "09", then "10", "11" ….
QString pageBarNumber(const PageInfo& page, int index);
// The grid tile's label: "album_cover" for the cover, else "album_page" with n; a drawing's sheet
// is "sheet_n" with its place in the drawing.
QString pageGridLabel(const PageInfo& page, int index, const UiText& texts, bool drawing = false);
// "pages_count_one" for one page, else "pages_count" with n.
QString pagesCountText(int count, const UiText& texts);

// A thumbnail's width for its height and the page's size; the height itself for a page without
// area.
double pageThumbnailWidth(double height, QSizeF pageMm);

// The index of the first box (in album order) that holds the point, left and top edges included;
// boxes that are not laid out (empty) are skipped.
std::optional<int> tileIndexAt(const QList<QRectF>& boxes, QPointF point);
// Whether a pointer at `position` has gone far enough from the press to start a drag.
bool pageDragStarts(QPointF press, QPointF position);
// The move a drop asks for: none when nothing is dragged, the drop is outside every tile or on
// the dragged page's own tile; else the dragged page's index and its new one.
struct PageMove {
  int from = 0;
  int to = 0;
  bool operator==(const PageMove&) const = default;
};
std::optional<PageMove> pageMoveForDrop(const QList<PageInfo>& pages, std::optional<quint64> dragged,
                                        std::optional<int> dropIndex);

}  // namespace quvrel
