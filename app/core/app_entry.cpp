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

namespace quvrel {

namespace {

// Reads the settings, picks the text tables and writes the journal's first line of the run.
QCoro::Task<> startSession() {
  try {
    QCoro::Task<> preferences = loadPreferences();
    co_await preferences;
    QCoro::Task<UiText> tables = UiText::loadAsync(appLocale());
    const UiText texts = co_await tables;
    setCurrentLanguage(texts.language());
    Journal::instance().info(QStringLiteral("app"), startupJournalMessage(texts.language()));
    QCoro::Task<> appearance = loadAppearance();
    co_await appearance;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    const QString stack = errorStackTrace(error);
    reportError(QStringLiteral("startup"), error, stack.isEmpty() ? captureStackTrace() : stack);
  }
}

// The window manager of the top-level window that holds the view; it lives as long as the view.
class ViewWindowManager : public QObject {
 public:
  ViewWindowManager(QWidget* topLevel, QObject* owner) : QObject(owner), manager(topLevel) {
    setCurrentWindowManager(&manager);
  }
  ~ViewWindowManager() override { setCurrentWindowManager(nullptr); }
  QtWindowManager manager;
};

}  // namespace

void applicationMain(MainWindow& view) {
  QApplication::setOrganizationName(QStringLiteral("Quvrel"));
  QApplication::setApplicationName(QStringLiteral("Quvrel"));
  // The journal exists before anything can fail, so every escape has somewhere to go.
  Journal::instance();
  installErrorHandlers();
  registerBundledFonts();

  // Once the first frame is drawn the view sits in its top-level window: prepare that window,
  // then mount the root screen (mounted even when the preparation fails) and start the session.
  QObject::connect(
      &view, &MainWindow::firstFrameDrawn, &view,
      [w = QPointer<MainWindow>(&view)] {
        if (!w) return;
        auto* holder = new ViewWindowManager(w->window(), w);
        startDetached(prepareAndMount(holder->manager, [w] {
          if (!w) return;
          w->setRootScreen(new QWidget);
          startDetached(startSession());
        }));
      },
      Qt::SingleShotConnection);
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
