#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/side_panels.h"

namespace quvrel {

class WorkspaceEditor;

// One item of the main rail: a separator, or a round button.
struct RailItem {
  bool separator = false;
  QString key;            // the label's text key: the item's identity across builds
  QString label;          // looked up
  QString shortcut;       // as written ("Ctrl+Z"), empty for none
  QString shortcutLabel;  // as shown
  QString icon;           // empty for the colour button, which shows a swatch
  bool swatch = false;
  std::function<void()> action;  // none: disabled
  bool highlighted = false;
  std::optional<Panel> panel;  // the side menu the button opens

  static RailItem separatorItem(QString key) {
    RailItem item;
    item.separator = true;
    item.key = std::move(key);
    return item;
  }
};

inline constexpr double kRailButtonSize = 38, kRailSeparatorWidth = 11, kRailGap = 2, kRailPadding = 5;
inline constexpr double kRailIconSize = 20, kRailButtonRadius = 10, kRailRadius = 15;

double railItemWidth(const RailItem& item);
// The rail's width: its items, 2 between them, and 12 for the padding.
double railWidth(const std::vector<RailItem>& items);
// The centre of item k from the rail's left edge.
double railItemCentre(const std::vector<RailItem>& items, int index);

// The rail's items in order, and the index of the button of each side menu it opens.
struct MainRailItems {
  std::vector<RailItem> items;
  QHash<Panel, int> buttonIndex;
};
MainRailItems buildMainMenu(WorkspaceEditor& editor);

}  // namespace quvrel
