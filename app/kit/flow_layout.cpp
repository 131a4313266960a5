/*
 * Packs items into rows by their size hints. One routine, arrange, serves both questions Qt asks:
 * heightForWidth runs it without applying to learn the height, and setGeometry runs it again to
 * place the items, so for equal widths both break the rows at the same points.
 */
#include "kit/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace quvrel {

FlowLayout::FlowLayout(QWidget* parent, int horizontalGap, int verticalGap, bool centred)
    : QLayout(parent), hGap_(horizontalGap), vGap_(verticalGap), centred_(centred) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  // The layout owns the items it still holds; one removed by takeAt belongs to the caller.
  for (QLayoutItem* item : items_) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.push_back(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < int(items_.size()) ? items_[size_t(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= int(items_.size())) return nullptr;
  QLayoutItem* item = items_[size_t(index)];
  items_.erase(items_.begin() + index);
  return item;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  QSize s;
  // Wide enough for the widest item alone, since the others can wrap below it.
  for (QLayoutItem* item : items_) s = s.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  int w = 0, h = 0;
  for (QLayoutItem* item : items_) {
    // The hint is a single row: widths 40 and 50 with a gap of 8 give 98.
    w += item->sizeHint().width() + (w > 0 ? hGap_ : 0);
    h = std::max(h, item->sizeHint().height());
  }
  return {w, h};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int y = area.y();
  size_t start = 0;
  while (start < items_.size()) {
    // Take as many items as fit on this row (at least one).
    size_t end = start;
    int rowWidth = 0, rowHeight = 0;
    while (end < items_.size()) {
      const QSize s = items_[end]->sizeHint();
      const int next = rowWidth + (end > start ? hGap_ : 0) + s.width();
      // An item wider than the area still takes a row of its own. Without the end > start test
      // such a row would stay empty and the outer loop would not advance.
      if (end > start && next > area.width()) break;
      rowWidth = next;
      rowHeight = std::max(rowHeight, s.height());
      ++end;
    }
    if (apply) {
      // A row of 70 in an area of 100 starts 15 in; a row that is too wide starts at the left
      // edge.
      int x = area.x() + (centred_ ? std::max(0, (area.width() - rowWidth) / 2) : 0);
      for (size_t i = start; i < end; ++i) {
        const QSize s = items_[i]->sizeHint();
        items_[i]->setGeometry(QRect(QPoint(x, y + (rowHeight - s.height()) / 2), s));
        x += s.width() + hGap_;
      }
    }
    // The gap goes between rows and not after the last: rows of 20 and 30 with a gap of 8 take 58.
    y += rowHeight + (end < items_.size() ? vGap_ : 0);
    start = end;
  }
  return y - rect.y() + contentsMargins().bottom();
}

}  // namespace quvrel
