#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "settings/settings_sections.h"
#include "core/ui_text.h"
#include "settings/settings_page.h"

class QScrollArea;
class QVBoxLayout;

namespace quvrel {

class DialogHeader;
class DocumentController;
class PrimaryButton;
class SecondaryButton;
class SectionNavRow;

// The layout switch of the settings screen: wide from 760 available, where the tab column is 230
// with subtitles; below it the column is 64 and shows the icons only.
inline constexpr double kSettingsWideFrom = 760, kSettingsTabsWide = 230, kSettingsTabsNarrow = 64;
inline constexpr double kSettingsWidth = 940, kSettingsHeight = 680;
bool settingsLayoutIsWide(double availableWidth);

// The icon and the text keys of a section's tab ("settings_studio", "settings_studio_sub").
QString settingsSectionIcon(SettingsSection section);
QString settingsSectionKey(SettingsSection section);

// The cloud section is filled by the cloud panel: given the texts, the heading to show first and
// the screen's toggle rows, it builds the section's column. Until one is installed the screen
// offers no cloud section.
using CloudSectionBuilder = std::function<QWidget*(const UiText& texts, QWidget* heading, ToggleRowBuilder toggleRow)>;
void setCloudSectionBuilder(CloudSectionBuilder builder);

struct SettingsScreenOptions {
  SettingsSection section = SettingsSection::general;
  // Puts the studio's floating windows back at their own places; given only while a drawing is
  // open in the studio, and then the studio section offers it.
  std::function<void()> resetWindowLayout{};
};

// The settings dialog's column: header, the section tabs beside the current section's content,
// and the footer with the defaults and done buttons. Every choice is stored the moment it is made
// (there is nothing to apply); the content follows the preferences, the appearance and the
// language at once.
class SettingsScreen : public QWidget {
  Q_OBJECT
 public:
  SettingsScreen(DocumentController& document, SettingsScreenOptions options, QWidget* parent = nullptr);

  SettingsSection section() const { return section_; }
  void showSection(SettingsSection section);
  bool placesResetDone() const { return placesResetDone_; }
  bool isWide() const { return wide_; }
  bool offersSection(SettingsSection section) const;

  SectionNavRow* tab(SettingsSection section) const { return tabs_.value(section); }
  QWidget* tabColumn() const { return tabColumn_; }
  QWidget* currentContent() const;
  DialogHeader* header() const { return header_; }
  SecondaryButton* defaultsButton() const { return defaults_; }
  PrimaryButton* doneButton() const { return done_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void buildTabs();
  void refresh();
  QWidget* pageFor(SettingsSection section);
  double availableWidth() const;

  QPointer<DocumentController> document_;
  SettingsScreenOptions options_;
  UiText texts_;
  SettingsSection section_;
  bool placesResetDone_ = false;
  bool wide_ = true;

  QVBoxLayout* layout_ = nullptr;
  DialogHeader* header_ = nullptr;
  QWidget* tabColumn_ = nullptr;
  QHash<SettingsSection, SectionNavRow*> tabs_;
  QScrollArea* scroll_ = nullptr;
  QHash<SettingsSection, QPointer<QWidget>> pages_;
  SecondaryButton* defaults_ = nullptr;
  PrimaryButton* done_ = nullptr;
};

// Asks whether to put every setting back; on confirmation resets the preferences (keeping the
// update choice, the skipped version and what the user was already shown) and sets the board
// style, the brown accent, the automatic hover effect and the light palette. False when declined.
QCoro::Task<bool> confirmResetDefaults(QWidget* context, UiText texts);

// Shows the settings screen in the context's window at the section, dismissible by a tap beside
// it; completes when it closes. Nothing without a context or before the texts are loaded.
QCoro::Task<> openSettingsDialog(QWidget* context, DocumentController& document, SettingsScreenOptions options = {});

}  // namespace quvrel
