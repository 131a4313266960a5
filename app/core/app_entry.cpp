#include "core/app_entry.h"

#include <QApplication>
#include <QPointer>

#include "core/fonts.h"
#include "core/main_window.h"

namespace quvrel {

void applicationMain(MainWindow& view) {
  QApplication::setOrganizationName(QStringLiteral("Quvrel"));
  QApplication::setApplicationName(QStringLiteral("Quvrel"));
  registerBundledFonts();
  view.setRootScreen(new QWidget);
}

int runApplication(int argc, char** argv) {
  QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  QApplication app(argc, argv);

  MainWindow window;
  window.move(10, 10);
  window.resize(1280, 720);
  applicationMain(window);
  // Shown maximised once the first frame is drawn, so the user never sees an empty frame grow.
  QObject::connect(&window, &MainWindow::firstFrameDrawn, &window, [w = QPointer<MainWindow>(&window)] {
    if (w) w->showMaximized();
  });
  window.show();
  return app.exec();
}

}  // namespace quvrel
