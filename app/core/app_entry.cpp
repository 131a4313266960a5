#include "core/app_entry.h"

#include <QPointer>

#include <memory>

#include "core/app_preferences.h"
#include "core/appearance_settings.h"
#include "core/async.h"
#include "core/atomic_file.h"
#include "core/error_capture.h"
#include "core/error_report.h"
#include "core/errors.h"
#include "core/fonts.h"
#include "core/journal.h"
#include "core/main_window.h"
#include "core/stack_trace.h"
#include "core/ui_text.h"
#include "core/window_manager.h"
#include "editor/workspace_appearance.h"
#include "kit/kit_log.h"
#include "kit/kit_text.h"
#include "kit/window_controls.h"

namespace quvrel {

namespace {

// Reads the settings, picks the text tables and writes the journal's first line of the run.
QCoro::Task<> startSession() {
  try {
    QCoro::Task<> preferences = loadPreferences();
    co_await preferences;
    joinPreferencesToKit(AppPreferences::instance());
    QCoro::Task<UiText> tables = UiText::loadAsync(appLocale());
    const UiText texts = co_await tables;
    setCurrentLanguage(texts.language());
    setKitLanguage(texts.language());
    Journal::instance().info(QStringLiteral("app"), startupJournalMessage(texts.language()));
    QCoro::Task<> appearance = loadAppearance();
    co_await appearance;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    const QString stack = errorStackTrace(error);
    reportError(QStringLiteral("startup"), error, stack.isEmpty() ? captureStackTrace() : stack);
  }
}

// Prepares the top-level window that holds the view the first time it is shown (the runner
// shows it once the first frame is drawn); its window manager lives as long as the view.
class WindowPreparer : public QObject {
 public:
  explicit WindowPreparer(MainWindow* view) : QObject(view), view_(view) { view->installEventFilter(this); }
  ~WindowPreparer() override {
    if (manager_ && currentWindowManager() == manager_.get()) setCurrentWindowManager(nullptr);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_ && event->type() == QEvent::Show && !manager_) {
      manager_ = std::make_unique<QtWindowManager>(view_->window());
      setCurrentWindowManager(manager_.get());
      // The title bar's own buttons and drag areas act on the same top-level window.
      WindowControls::setCurrent(new QtWindowControls(view_->window()));
      // The root screen is already mounted, so a failed preparation leaves a usable window.
      startDetached(prepareAndMount(*manager_, [] {}));
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<MainWindow> view_;
  std::unique_ptr<QtWindowManager> manager_;
};

}  // namespace

void applicationMain(MainWindow& view) {
  QApplication::setOrganizationName(QStringLiteral("Quvrel"));
  QApplication::setApplicationName(QStringLiteral("Quvrel"));
  // The journal exists before anything can fail, so every escape has somewhere to go.
  Journal::instance();
  installErrorHandlers();
  setKitWarningSink([](const QString& tag, const QString& message) { Journal::instance().warn(tag, message); });
  registerBundledFonts();
  // The kit's live look and the settings files are one: a change of either reaches the other.
  joinAppearanceSettings(AppearanceSettings::instance());

  // The root screen is mounted at once and starts the session; its top-level window is prepared
  // when it is first shown.
  view.setRootScreen(new QWidget);
  new WindowPreparer(&view);
  startDetached(startSession());
}

void applicationShutdown() {
  Journal::instance().waitForPendingWrites();
  waitForQueuedWrites();
}

int runApplication(int argc, char** argv) {
  QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  GuardedApplication app(argc, argv);

  MainWindow window;
  window.move(10, 10);
  window.resize(1280, 720);
  applicationMain(window);
  window.show();
  const int code = app.exec();
  applicationShutdown();
  return code;
}

}  // namespace quvrel
