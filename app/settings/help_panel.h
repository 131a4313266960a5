#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>

#include "core/ui_text.h"
#include "settings/help_topics.h"

class QScrollArea;
class QVBoxLayout;

namespace quvrel {

class DialogHeader;
class PillButton;
class PrimaryButton;
class SecondaryButton;
class SectionNavRow;
class ToggleChip;

// The help dialog's width and height, and the room below which its topics become chips above the
// page: the width left for the dialog inside its 40 margin.
inline constexpr double kHelpWidth = 980, kHelpHeight = 720, kHelpWideFrom = 720, kHelpTabsWidth = 250;
inline constexpr double kHelpPageMaxWidth = 680;
// `availableWidth` is what the window leaves for the dialog, its margin not yet taken off.
bool helpLayoutIsWide(double availableWidth);

// What the help dialog is given. An action that is absent is not offered.
struct HelpPanelOptions {
  UiText texts;
  // The studio's shortcut card: given only while a drawing is open in the studio.
  std::function<void()> showShortcuts{};
  std::function<void()> report{};
  // The makers' service address; the engine's when none is given.
  std::function<QString()> serviceBase{};
};

// Opens the address built from the makers' service address in the browser. A service address
// that cannot be had (the engine not ready) is journalled under "help.link" and nothing opens.
void openServiceAddress(const std::function<QString()>& serviceBase,
                        const std::function<QString(const QString& base)>& address);

// The page of one topic: its heading, its blocks and the link to the same topic online. The
// actions it is given close the help dialog before they run.
class HelpTopicPage : public QWidget {
  Q_OBJECT
 public:
  HelpTopicPage(HelpTopic topic, const HelpPanelOptions& options, QWidget* parent = nullptr);
  HelpTopic topic() const { return topic_; }
  SecondaryButton* moreButton() const { return more_; }
  PillButton* shortcutsButton() const { return shortcuts_; }
  PillButton* reportButton() const { return report_; }

 private:
  HelpTopic topic_;
  SecondaryButton* more_ = nullptr;
  PillButton* shortcuts_ = nullptr;
  PillButton* report_ = nullptr;
};

// The help dialog: the nine topics beside (or, when narrow, above) the current topic's page, and
// the links to the online assistant and to the support page. It opens on the first topic.
class HelpPanel : public QWidget {
  Q_OBJECT
 public:
  explicit HelpPanel(HelpPanelOptions options, QWidget* parent = nullptr);

  HelpTopic topic() const { return topic_; }
  void showTopic(HelpTopic topic);
  bool isWide() const { return wide_; }

  DialogHeader* header() const { return header_; }
  SectionNavRow* tab(HelpTopic topic) const { return tabs_.value(topic); }
  ToggleChip* chip(HelpTopic topic) const { return chips_.value(topic); }
  HelpTopicPage* page() const { return page_; }
  QScrollArea* pageArea() const { return scroll_; }
  SecondaryButton* askButton() const { return ask_; }
  SecondaryButton* contactButton() const { return contact_; }
  PrimaryButton* doneButton() const { return done_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  double availableWidth() const;
  HelpPanelOptions wrapped() const;

  HelpPanelOptions options_;
  HelpTopic topic_ = HelpTopic::start;
  bool wide_ = true;
  QVBoxLayout* layout_ = nullptr;
  DialogHeader* header_ = nullptr;
  QHash<HelpTopic, SectionNavRow*> tabs_;
  QHash<HelpTopic, ToggleChip*> chips_;
  QScrollArea* scroll_ = nullptr;
  QScrollArea* topics_ = nullptr;  // the tab column, or the row of chips
  QPointer<HelpTopicPage> page_;
  SecondaryButton* ask_ = nullptr;
  SecondaryButton* contact_ = nullptr;
  PrimaryButton* done_ = nullptr;
};

// Shows the help dialog in the context's window, at its first topic, dismissible by a tap beside
// it; completes when it closes. Nothing without a context.
QCoro::Task<> openHelpDialog(QWidget* context, HelpPanelOptions options);

}  // namespace quvrel
