#include "editor/autosave.h"

#include "core/app_preferences.h"
#include "core/error_report.h"
#include "editor/editor_controller.h"

namespace quvrel {

Autosave::Autosave(EditorController& editor, AutosaveHooks hooks, QObject* parent)
    : QObject(parent), editor_(editor), hooks_(std::move(hooks)) {
  // A change of any preference may be one of the minutes; the same minutes keep the timer.
  connect(&AppPreferences::instance(), &AppPreferences::revisionChanged, this, &Autosave::restart);
}

void Autosave::restart() {
  const int minutes = std::max(0, AppPreferences::instance().values().autosaveMinutes);
  if (timer_ && minutes == minutes_) return;
  timer_.reset();
  minutes_ = minutes;
  if (minutes == 0) return;
  timer_ = appTimers().start(std::chrono::minutes(minutes), true, [this] { tick(); });
}

void Autosave::tick() {
  if (!hooks_.projectOpen || !hooks_.projectOpen() || !hooks_.savePanel) return;
  bool unsaved = false;
  try {
    unsaved = editor_.hasUnsavedChanges();
  } catch (...) {
    reportError(QStringLiteral("autosave"), std::current_exception());
    return;
  }
  if (unsaved) hooks_.savePanel(QStringLiteral("autosave"));
}

}  // namespace quvrel
