#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/app_preferences.h"
#include "kit/choice_rows.h"
#include "settings/settings_page.h"

namespace quvrel {

class CheckRow;
class FolderRow;
class LabelledField;
class PaintBox;
class SecondaryButton;

// The native name of one of the five languages ("Italiano" for "it"); empty for any other code.
QString nativeLanguageName(const QString& code);
// The language code of the platform's locale.
QString systemLanguageCode();

// The choices a group of chips offers, each with the value it stands for.
template <typename T>
struct ChipGroup {
  std::vector<std::pair<T, ToggleChip*>> chips;
  // The chip of the current value is selected, the others not.
  void select(const T& current) const {
    for (const auto& [value, chip] : chips) chip->setSelected(value == current);
  }
  std::vector<QWidget*> widgets() const {
    std::vector<QWidget*> out;
    for (const auto& entry : chips) out.push_back(entry.second);
    return out;
  }
};

// The three policies "ask", "always" and "never" as chips labelled by the key prefix and the value
// ("settings_bug_ask"); a tap chooses the chip's value.
void policyChips(ChipGroup<QString>& group, const UiText& texts, const QString& keyPrefix,
                 const std::function<void(const QString&)>& choose);

// General: language, start mode, bug reports, updates (unless switched off) and the quit question.
class GeneralPage : public SettingsPage {
  Q_OBJECT
 public:
  explicit GeneralPage(UiText texts, QWidget* parent = nullptr);
  void refresh() override;
  bool showsUpdates() const { return updates_ != nullptr; }

 private:
  ChipGroup<QString> language_;
  ChipGroup<bool> start_;
  ChipGroup<QString> bugReports_;
  ChipGroup<QString> updatePolicy_;
  LabelledField* updates_ = nullptr;
  CheckRow* confirmQuit_;
};

// Studio: the floating windows shown, the left-handed and pen-only layout, and the way back to the
// windows' own places while a drawing is open.
class StudioPage : public SettingsPage {
  Q_OBJECT
 public:
  // Without resetPlaces there is no row to put the windows back.
  StudioPage(UiText texts, std::function<void()> resetPlaces, std::function<bool()> placesResetDone,
             QWidget* parent = nullptr);
  void refresh() override;
  SecondaryButton* resetPlacesButton() const { return resetButton_; }
  bool showsResetDone() const;

 private:
  std::vector<std::pair<StudioWindow, CheckRow*>> windows_;
  CheckRow* leftHanded_;
  CheckRow* penOnly_;
  SecondaryButton* resetButton_ = nullptr;
  PaintBox* resetDone_ = nullptr;
  std::function<bool()> placesResetDone_;
};

// Saving: the project and export folders, and the autosave interval.
class SavingPage : public SettingsPage {
  Q_OBJECT
 public:
  explicit SavingPage(UiText texts, QWidget* parent = nullptr);
  void refresh() override;
  FolderRow* projectFolderRow() const { return projectRow_; }
  FolderRow* exportFolderRow() const { return exportRow_; }

 private:
  struct Shown {
    QString path;
    bool custom = false;
    int themeRevision = -1;
    bool operator==(const Shown&) const = default;
  };
  FolderRow* folderRow(bool exportFolder, const Shown& shown);
  Shown shownFolder(bool exportFolder) const;
  LabelledField* projectField_;
  LabelledField* exportField_;
  FolderRow* projectRow_ = nullptr;
  FolderRow* exportRow_ = nullptr;
  Shown projectShown_, exportShown_;
  ChipGroup<int> autosave_;
};

// Asks the folder chooser for the project folder (or the export folder) and stores the choice;
// a cancelled chooser changes nothing.
QCoro::Task<> pickPreferenceFolder(bool exportFolder);

}  // namespace quvrel
