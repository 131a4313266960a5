#pragma once

#include <QSizeF>
#include <QString>

#include "kit/appearance.h"
#include "kit/menu_item.h"

#include <optional>

class QPainter;

namespace quvrel {

// What a row shows in its 16-wide leading slot: the tick at 15 when the item is ticked, nothing
// when it is unticked (even with an icon), else its own icon at 16 (none without one).
struct MenuRowLead {
  QString icon{};
  double size = 0;
  bool operator==(const MenuRowLead&) const = default;
};
std::optional<MenuRowLead> menuRowLead(const MenuItem& item);

// One row of a popup menu (32 high): 10 of margin, the leading slot, 10, the label on one line cut
// with an ellipsis, the shortcut in monospace and the submenu's arrow. A highlighted row is filled
// in the look of the window style and dotted with a fading halftone outside the tone style; a
// disabled row is drawn at 40 % and is never highlighted.
struct MenuRowPainter {
  QString label{};
  QString shortcut{};
  std::optional<MenuRowLead> lead{};
  bool submenu = false;
  bool danger = false;
  bool emphasis = false;
  bool enabled = true;
  bool highlighted = false;
  WindowStyle kind = WindowStyle::board;

  bool operator==(const MenuRowPainter&) const = default;
  // The row of an item, highlighted or not, in the current style.
  static MenuRowPainter of(const MenuItem& item, bool highlighted);
  void paint(QPainter& painter, QSizeF size) const;
};

}  // namespace quvrel
