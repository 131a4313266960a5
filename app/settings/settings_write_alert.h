#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "core/ui_text.h"

class QWidget;

namespace quvrel {

class AppPreferences;
class AppearanceSettings;

// Tells the user, once in a run and in their language, that the settings could not be written:
// the choices stay in effect until Quvrel closes. The failures themselves are journalled by the
// files' owners.
class SettingsWriteAlert : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<QWidget*()> context;  // the window's dialogs; none: nothing shown
    std::function<UiText()> texts;
  };
  SettingsWriteAlert(AppPreferences& preferences, AppearanceSettings& appearance, Hooks hooks, QObject* parent = nullptr);
  bool hasShown() const { return shown_; }

 private:
  void failed();
  Hooks hooks_;
  bool shown_ = false;
};

}  // namespace quvrel
