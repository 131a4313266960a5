#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "base/enum_names.h"
#include "core/ui_text.h"
#include "settings/shortcut_tables.h"

namespace quvrel {

// The help's topics, in the order the help lists them, and the actions a topic's page offers.
QUVREL_ENUM(HelpTopic, "HelpTopic", start, drawing, imports, lettering, pages, export_, screenshots, shortcuts,
            problems)
QUVREL_ENUM(HelpActionKind, "_ActionKind", report, shortcutsPanel)

QString helpTopicIcon(HelpTopic topic);
// "help_" + the topic's name + "_t" and "_sub".
QString helpTopicTitleKey(HelpTopic topic);
QString helpTopicSubtitleKey(HelpTopic topic);

// One block of a topic's page.
struct HelpBlock {
  enum class Kind { paragraph, item, screenshot, shortcutTable, action };
  Kind kind = Kind::paragraph;
  QString key;   // the paragraph's or the item's text, or the screenshot's caption
  QString icon;  // of an item
  // An item's title; without one, the text of key + "_t".
  std::function<QString(const UiText&)> title{};
  QString image;                     // a screenshot's picture name
  std::optional<QString> darkImage{};  // its picture under a dark palette
  HelpShortcutTable table = HelpShortcutTable::general;
  HelpActionKind action = HelpActionKind::report;
};

// The blocks of a topic's page, in order.
std::vector<HelpBlock> helpTopicBlocks(HelpTopic topic);
QString helpItemTitle(const UiText& texts, const HelpBlock& item);

// The resource of a screenshot: ":/assets/quvrel/help/" + its name + ".webp", the dark picture
// when it has one and the palette is dark.
QString helpScreenshotAsset(const HelpBlock& screenshot, bool darkPalette);
// The picture names of every screenshot of the help, dark ones included.
QStringList helpScreenshotNames();

// The makers' help pages, under the service's base address (no trailing "/").
QString helpTopicUrl(const QString& serviceBase, const QString& language, HelpTopic topic);
QString helpAskUrl(const QString& serviceBase, const QString& language);
// The contact page: base + "/contact?lang=" + language + "&topic=support".
QString contactPageAddress(const QString& serviceBase, const QString& language);

// The studio help's tips, in order: the key (its title is the key + "_t", both in the drawing
// table) and the icon.
struct StudioHelpTip {
  QString key;
  QString icon;
};
const std::vector<StudioHelpTip>& studioHelpTips();

}  // namespace quvrel
