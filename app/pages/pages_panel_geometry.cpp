/*
 * Does the arithmetic and labels of the pages panel without widgets or state. pagesPanelBox turns
 * a view into the panel's rectangle, and the two window functions keep a moved or resized window
 * within limits. For a page drag, pageDragStarts tells a drag from a press, tileIndexAt finds the
 * tile under a point and pageMoveForDrop turns the drop into a move or none.
 */
#include "pages/pages_panel_geometry.h"

#include <algorithm>
#include <cmath>

#include "base/bounded.h"

namespace quvrel {

// Sideways the window may leave the area until kPagesSideReach of it remains; its top stays
// between 0 and one header height above the bottom, so the header can still be grabbed.
QPointF movedPagesWindow(QPointF place, QSizeF size, QPointF delta, QSizeF area) {
  const QPointF to = place + delta;
  return {bounded(to.x(), kPagesSideReach - size.width(), area.width() - kPagesSideReach),
          bounded(to.y(), 0, area.height() - kPagesHeaderHeight)};
}

QSizeF resizedPagesWindow(QSizeF size, QPointF delta) { return resizedWindow(size, delta, pagesSizeRange()); }

// An area 1000 wide allows 740, one of 400 the minimum 180, and from 1240 on it stays at 980.
double pagesBarMaxWidth(double areaWidth) { return bounded(areaWidth - 260, 180, 980); }

QRectF pagesPanelBox(PagesView view, QSizeF area, QPointF windowPlace, QSizeF windowSize, double barWidth) {
  switch (view) {
    case PagesView::full:
      return {kPagesFullInset, kPagesFullInset, std::max(0.0, area.width() - 2 * kPagesFullInset),
              std::max(0.0, area.height() - 2 * kPagesFullInset)};
    case PagesView::bar: {
      const double width = std::min(std::max(0.0, barWidth), pagesBarMaxWidth(area.width()));
      return {(area.width() - width) / 2, area.height() - kPagesBarBottomGap - kPagesBarHeight, width, kPagesBarHeight};
    }
    case PagesView::window: break;
  }
  return {windowPlace, windowSize};
}

qint64 pageNumberOf(const PageInfo& page, int index) {
  return page.number ? qint64(*page.number) : qint64(index) + 1;
}

QString pageBarNumber(const PageInfo& page, int index) {
  const qint64 n = pageNumberOf(page, index);
  // 7 becomes "07"; 12 and negative numbers stay as they are.
  return n >= 0 && n <= 9 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

QString pageGridLabel(const PageInfo& page, int index, const UiText& texts, bool drawing) {
  if (drawing) return texts.text(QStringLiteral("sheet_n"), {{QStringLiteral("n"), qint64(index) + 1}});
  if (page.cover) return texts.text(QStringLiteral("album_cover"));
  return texts.text(QStringLiteral("album_page"), {{QStringLiteral("n"), pageNumberOf(page, index)}});
}

QString pagesCountText(int count, const UiText& texts) {
  if (count == 1) return texts.text(QStringLiteral("pages_count_one"));
  return texts.text(QStringLiteral("pages_count"), {{QStringLiteral("n"), count}});
}

double pageThumbnailWidth(double height, QSizeF pageMm) {
  // Written as !(x > 0) so that NaN is caught as well as zero and negative sizes; the thumbnail is
  // then square. A page of 210 by 280 at height 100 gives 75.
  if (!(pageMm.width() > 0) || !(pageMm.height() > 0) || !std::isfinite(pageMm.width() / pageMm.height())) return height;
  return height * pageMm.width() / pageMm.height();
}

std::optional<int> tileIndexAt(const QList<QRectF>& boxes, QPointF point) {
  for (int i = 0; i < int(boxes.size()); ++i) {
    const QRectF& b = boxes[i];
    if (b.isEmpty()) continue;
    // Left and top edges count, right and bottom do not, so a point on the border of two touching
    // tiles belongs to the later one.
    if (b.left() <= point.x() && point.x() < b.left() + b.width() && b.top() <= point.y() &&
        point.y() < b.top() + b.height())
      return i;
  }
  return std::nullopt;
}

bool pageDragStarts(QPointF press, QPointF position) {
  const QPointF d = position - press;
  return std::hypot(d.x(), d.y()) >= kPageDragThreshold;
}

std::optional<PageMove> pageMoveForDrop(const QList<PageInfo>& pages, std::optional<quint64> dragged,
                                        std::optional<int> dropIndex) {
  // The drop index must name an existing place. With ids 5, 7, 9, dropping 9 at 0 gives the move 2
  // to 0, dropping it at 2 gives none.
  if (!dragged || !dropIndex || *dropIndex < 0 || *dropIndex >= int(pages.size())) return std::nullopt;
  for (int i = 0; i < int(pages.size()); ++i) {
    if (pages[i].id != *dragged) continue;
    if (i == *dropIndex) return std::nullopt;
    return PageMove{i, *dropIndex};
  }
  return std::nullopt;
}

}  // namespace quvrel
