/*
 * Connects the write-failure signals of the preferences and of the appearance to one handler,
 * which shows a message dialog the first time it finds a window to show it in.
 */
#include "settings/settings_write_alert.h"

#include "core/app_preferences.h"
#include "core/appearance_settings.h"
#include "base/async.h"
#include "kit/dialog_frame.h"

namespace quvrel {

SettingsWriteAlert::SettingsWriteAlert(AppPreferences& preferences, AppearanceSettings& appearance, Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {
  connect(&preferences, &AppPreferences::writeFailed, this, [this] { failed(); });
  connect(&appearance, &AppearanceSettings::writeFailed, this, [this] { failed(); });
}

void SettingsWriteAlert::failed() {
  if (shown_) return;
  QWidget* context = hooks_.context ? hooks_.context() : nullptr;
  if (!context) return;
  // Set only once a window is there, so a failure before that leaves the message for a later one;
  // set before the dialog starts, so a failure while it is open adds no second dialog.
  shown_ = true;
  const UiText texts = hooks_.texts ? hooks_.texts() : UiText();
  startDetached(showMessageDialog(context, texts.text(QStringLiteral("close")),
                                  texts.text(QStringLiteral("settings_write_failed")),
                                  texts.text(QStringLiteral("settings_write_failed_title"))));
}

}  // namespace quvrel
