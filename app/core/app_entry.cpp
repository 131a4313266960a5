#include "core/app_entry.h"

#include <QPointer>

#include "core/async.h"
#include "core/error_capture.h"
#include "core/fonts.h"
#include "core/journal.h"
#include "core/main_window.h"
#include "core/window_manager.h"

namespace quvrel {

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
  QObject::connect(&window, &MainWindow::firstFrameDrawn, &window, [w = QPointer<MainWindow>(&window), &windowManager] {
    if (!w) return;
    w->showMaximized();
    startDetached(prepareAndMount(windowManager, [w] {
      if (w) w->setRootScreen(new QWidget);
    }));
  });
  window.show();
  const int code = app.exec();
  setCurrentWindowManager(nullptr);
  Journal::instance().waitForPendingWrites();
  return code;
}

}  // namespace quvrel
