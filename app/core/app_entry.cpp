#include "core/app_entry.h"

#include <QPointer>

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

}  // namespace

int runApplication(int argc, char** argv) {
  QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  GuardedApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Quvrel"));
  QApplication::setApplicationName(QStringLiteral("Quvrel"));
  // The journal exists before anything can fail, so every escape has somewhere to go.
  Journal::instance();
  installErrorHandlers();
  registerBundledFonts();

  MainWindow window;
  window.move(10, 10);
  window.resize(1280, 720);
  QtWindowManager windowManager(&window);
  setCurrentWindowManager(&windowManager);

  // Shown maximised once the first frame is drawn, so the user never sees an empty frame grow;
  // then the window is prepared and the root screen mounted.
  QObject::connect(&window, &MainWindow::firstFrameDrawn, &window,
                   [w = QPointer<MainWindow>(&window), &windowManager] {
                     if (!w) return;
                     w->showMaximized();
                     startDetached(prepareAndMount(windowManager, [w] {
                       if (!w) return;
                       w->setRootScreen(new QWidget);
                       startDetached(startSession());
                     }));
                   });
  window.show();
  const int code = app.exec();
  setCurrentWindowManager(nullptr);
  Journal::instance().waitForPendingWrites();
  waitForQueuedWrites();
  return code;
}

}  // namespace quvrel
