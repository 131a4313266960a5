/*
 * Turns the autosave preference into a repeating timer whose tick asks the editor for unsaved
 * changes and then calls the save hook. The constructor only listens for preference changes, so no
 * timer runs until restart() is called, directly or by such a change. The hooks built here hold
 * the document weakly and do nothing once it is gone.
 */
#include "editor/autosave.h"

#include <QPointer>

#include "base/async.h"
#include "core/app_preferences.h"
#include "core/document_controller.h"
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
  // Going from 10 minutes to 0 passes this test, drops the old timer and starts none.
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
    // A failed check skips this tick only; the timer is left running and asks again.
    reportError(QStringLiteral("autosave"), std::current_exception());
    return;
  }
  if (unsaved) hooks_.savePanel(QStringLiteral("autosave"));
}

AutosaveHooks documentAutosaveHooks(DocumentController& document) {
  QPointer<DocumentController> target(&document);
  AutosaveHooks hooks;
  hooks.projectOpen = [target] { return target && target->project().has_value(); };
  // The inner coroutine takes its values as parameters, which its frame keeps; captures would die
  // with the temporary lambda.
  hooks.savePanel = [target](const QString& reason) {
    // The save reports its own outcome; nobody waits for it.
    if (target) startDetached([](QPointer<DocumentController> document, QString tag) -> QCoro::Task<> {
      if (!document) co_return;
      auto saving = document->savePanel(tag);
      co_await std::move(saving);
    }(target, reason));
  };
  return hooks;
}

}  // namespace quvrel
