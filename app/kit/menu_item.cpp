/*
 * Works out the sizes, hit tests, keyboard steps and window positions of popup menus as pure
 * functions of their arguments. Height, row top and hit test add up the same constants, so a
 * change to one must be made in all, and in the panel's painting.
 */
#include "kit/menu_item.h"

#include <algorithm>

#include "kit/appearance.h"

namespace quvrel {

double menuHeight(const std::vector<MenuItem>& items) {
  double h = 2 * kMenuPadding;
  for (const MenuItem& i : items) h += i.separator ? kMenuSeparatorHeight : kMenuRowHeight;
  return h;
}

double menuRowTop(const std::vector<MenuItem>& items, int index) {
  double y = kMenuPadding;
  for (int i = 0; i < index && i < int(items.size()); ++i) y += items[i].separator ? kMenuSeparatorHeight : kMenuRowHeight;
  return y;
}

std::optional<int> menuRowAt(const std::vector<MenuItem>& items, double y) {
  double top = kMenuPadding;
  for (int i = 0; i < int(items.size()); ++i) {
    const double h = items[i].separator ? kMenuSeparatorHeight : kMenuRowHeight;
    // The bottom edge belongs to the next row: the first row covers 6 up to but not including 38.
    if (y >= top && y < top + h) return items[i].separator ? std::nullopt : std::optional<int>(i);
    top += h;
  }
  return std::nullopt;
}

std::optional<int> nextEnabledRow(const std::vector<MenuItem>& items, std::optional<int> from, int direction) {
  const int n = int(items.size());
  if (n == 0) return std::nullopt;
  // Without a start, the first step lands on the first or last row. Adding n before the second
  // modulo keeps the index positive: from 0 going back among 3 rows gives 2.
  int i = from ? *from : (direction > 0 ? -1 : n);
  for (int step = 0; step < n; ++step) {
    i = ((i + direction) % n + n) % n;
    if (items[i].isEnabled()) return i;
  }
  return std::nullopt;
}

MenuPlacement placePopupMenu(QPointF p, double height, QSizeF window, double tailOffset, WindowStyle kind) {
  MenuPlacement out;
  const double left = std::max(8.0, std::min(p.x(), std::max(window.width() - kMenuWidth - 8, 8.0)));
  const double top = std::max(std::min(p.y(), window.height() - height - 8), 8.0);
  out.topLeft = {left, top};
  // Shifts the tail by as much as the menu was pushed sideways, so it still points at the request:
  // x 600 in a window 800 wide becomes 528, and a tail of 22 becomes 94.
  if (isBalloon(kind) && top == p.y()) out.tail = tailOffset + (p.x() - left);
  return out;
}

QPointF placeSubmenu(QPointF parent, double rowsAbove, double submenuHeight, QSizeF window) {
  const double left = parent.x();
  // Overlaps the parent by 6 and flips to its left side when the right one lacks room: in a window
  // 800 wide, a parent at 278 still fits, one at 279 flips.
  const double x = left + 2 * kMenuWidth - 6 > window.width() ? left - kMenuWidth + 6 : left + kMenuWidth - 6;
  const double y = std::max(std::min(parent.y() + rowsAbove, window.height() - submenuHeight - 8), 8.0);
  return {x, y};
}

AnchoredPlacement anchoredPlacement(const QRectF& anchor, double height, double windowHeight, WindowStyle kind) {
  const double m = isBalloon(kind) ? 13 : 4;
  const double below = anchor.bottom() + m, above = anchor.top() - m - height;
  const bool up = below + height > windowHeight - 8 && above >= 8;
  return {QPointF(anchor.left(), up ? above : below), up ? -1000.0 : 22.0, up};
}

QPointF contextMenuPoint(QPointF pointer, WindowStyle kind) {
  return pointer + (isBalloon(kind) ? QPointF(-18, 15) : QPointF(2, 2));
}

}  // namespace quvrel
