#pragma once

#include <QString>

#include <vector>

#include "core/ui_text.h"

namespace quvrel {

// The label of a shortcut row, looked up when the row is shown: a key of the application table
// (no French text), or of the drawing table with its French text. A menu label loses the "…"
// its menu entry ends with.
struct ShortcutLabelKey {
  QString key;
  QString french{};
  bool menuLabel = false;
};
QString shortcutLabelText(const UiText& texts, const ShortcutLabelKey& label);

// One row of a shortcut table: the keys as written ("+" between keys, " · " between two
// shortcuts that do the same) and what they do, one label or two joined by " · ".
struct ShortcutRow {
  QString keys;
  std::vector<ShortcutLabelKey> label;
};
QString shortcutRowLabel(const UiText& texts, const ShortcutRow& row);

// The three tables of the help's shortcuts page, in the page's order.
enum class HelpShortcutTable { general, studio, page };
inline constexpr HelpShortcutTable kHelpShortcutTables[] = {HelpShortcutTable::general, HelpShortcutTable::studio,
                                                           HelpShortcutTable::page};
QString helpShortcutTableTitleKey(HelpShortcutTable table);
const std::vector<ShortcutRow>& helpShortcutRows(HelpShortcutTable table);

// The keys of a help table in the language: {shift}, {space}, {wheel}, {delete} and {esc} become
// the key names of the tables ("Espace" and "molette" when the drawing table has none); the rest
// ("Ctrl", letters) stays as written.
QString formatShortcutKeys(const UiText& texts, const QString& keys);
// The text without a last "…"; three points stay.
QString dropTrailingEllipsis(const QString& text);

// One row of the studio's shortcut card: keys with the English key names ("Ctrl", "Shift",
// "Space", "Wheel"), shown through shortcutLabel.
struct ShortcutCardRow {
  QString keys;
  ShortcutLabelKey label;
};

}  // namespace quvrel
