#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "kit/appearance_values.h"

#include <functional>
#include <optional>
#include <vector>

namespace quvrel {

// One entry of a popup menu: the one model of every menu of the application (context menus, the
// menu bar's menus, the menus of buttons).
struct MenuItem {
  bool separator = false;  // a divider line; the other fields are not used
  QString label{};
  QString icon{};      // 16 px before the label, when `checked` is none
  QString shortcut{};  // right-aligned in monospace, as the caller formats it ("Ctrl+S")
  std::function<void()> action{};
  std::optional<bool> checked{};  // true: a tick in the leading slot; false: the slot stays empty
  std::vector<MenuItem> submenu{};  // opens beside the row; the row shows an arrow
  bool danger = false;              // delete and forget rows: text, icon and highlight in the danger colour
  bool dangerOnHover = false;       // the danger colours only while highlighted
  bool emphasis = false;            // a stronger, accent-coloured highlight (unless danger)

  bool isEnabled() const { return !separator && (bool(action) || !submenu.empty()); }
  static MenuItem separatorItem() { return MenuItem{.separator = true}; }
};

constexpr double kMenuWidth = 264, kMenuPadding = 6, kMenuRowHeight = 32, kMenuSeparatorHeight = 11;

// 12 + 32 per row + 11 per separator.
double menuHeight(const std::vector<MenuItem>& items);
// The top of row i inside the panel (the padding included).
double menuRowTop(const std::vector<MenuItem>& items, int index);
// The row at a height inside the panel, or none (padding, separators and beyond).
std::optional<int> menuRowAt(const std::vector<MenuItem>& items, double y);
// The next enabled row from `from` in a direction (+1 or −1), wrapping; none when no row is enabled.
std::optional<int> nextEnabledRow(const std::vector<MenuItem>& items, std::optional<int> from, int direction);

// Where a menu requested at a point stands in a window, and where its balloon tail goes
// (−100: none; only the balloon kinds draw one, and only when the menu was not moved up).
struct MenuPlacement {
  QPointF topLeft;
  double tail = -100;
};
MenuPlacement placePopupMenu(QPointF requested, double height, QSizeF window, double tailOffset, WindowStyle kind);
// The top-left of a submenu whose parent stands at parentTopLeft, opened from the row at rowsAbove.
QPointF placeSubmenu(QPointF parentTopLeft, double rowsAbove, double submenuHeight, QSizeF window);

// The point and tail offset of a menu opened beside an anchor: below it, or above when it would
// pass the window's bottom and fits above.
struct AnchoredPlacement {
  QPointF point;
  double tailOffset;
  bool above;
};
AnchoredPlacement anchoredPlacement(const QRectF& anchor, double height, double windowHeight, WindowStyle kind);
// The point a context menu is asked for at a pointer position.
QPointF contextMenuPoint(QPointF pointer, WindowStyle kind);

}  // namespace quvrel
