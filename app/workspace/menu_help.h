#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <vector>

#include "base/enum_names.h"
#include "core/app_preferences.h"
#include "core/ui_text.h"
#include "kit/menu_item.h"
#include "settings/help_topics.h"

namespace quvrel {

// One row of a drop-down menu of the menu bar: the kit's menu row.
using MenuEntry = MenuItem;

// A menu bar entry labelled by its text key, with its icon, its shortcut as the keys are named in
// the language ("" for none) and its action.
MenuEntry textMenuEntry(const UiText& texts, const char* key, const char* icon, const char* shortcut,
                        std::function<void()> action);

// The view menu's windows submenu: one entry per studio window ("window_" and its name,
// "window_minimap" for the map, with its N), ticked while shown, flipping it; then a separator and
// the reset of the window places ("settings_reset_places"), offered only with an action.
std::vector<MenuEntry> windowsMenuEntries(const UiText& texts, const QList<StudioWindow>& hidden,
                                          std::function<void(StudioWindow)> toggle, std::function<void()> resetPlaces);

// The text keys of the menu bar's six titles; the third names the sheet of a single drawing, or
// the pages of an album.
QStringList documentMenuTitleKeys(bool isDrawing);

// The help menu's actions. An empty one shows its entry disabled: the shortcut card needs the
// drawing workspace.
struct HelpMenuActions {
  std::function<void()> openHelp{};
  std::function<void()> toggleShortcuts{};
  std::function<void()> openBugReport{};
  std::function<void()> openContactPage{};
  std::function<void()> openAbout{};
};
std::vector<MenuEntry> helpMenuEntries(const UiText& texts, const HelpMenuActions& actions);

// "0.2.1+3" → "0.2.1".
QString versionWithoutBuild(const QString& version);
// The about dialog shows the update block unless QV_NO_UPDATES is set.
bool aboutShowsUpdates();

// The about dialog's body: the logo, the product name, the about text, the version and, when
// given, the update status block.
QWidget* buildAboutBody(const UiText& texts, const QString& version, QWidget* updateBlock);
// Shows the about dialog (440 wide, titled "menu_about", closed by "close"); the update block is
// built only when it is to be shown.
QCoro::Task<> showAboutDialog(QWidget* context, UiText texts, QString version,
                              std::function<QWidget*()> updateBlock);

}  // namespace quvrel
