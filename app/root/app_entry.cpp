#include "root/app_entry.h"

#include <QPointer>

#include <memory>

#include "base/async.h"
#include "base/errors.h"
#include "base/stack_trace.h"
#include "core/app_preferences.h"
#include "core/app_root.h"
#include "core/appearance_join.h"
#include "core/appearance_settings.h"
#include "core/atomic_file.h"
#include "core/error_capture.h"
#include "core/error_report.h"
#include "core/fonts.h"
#include "core/journal.h"
#include "core/main_window.h"
#include "core/ui_text.h"
#include "core/window_manager.h"
#include "kit/kit_log.h"
#include "kit/kit_text.h"
#include "kit/window_controls.h"
#include "root/workspace_root.h"

namespace quvrel {

namespace {

// Prepares the top-level window that holds the view the first time it is shown (the runner
// shows it once the first frame is drawn); its window manager lives as long as the view. That
// window is the platform's: the Qt window holding the view, or the runner's own window.
class WindowPreparer : public QObject {
 public:
  explicit WindowPreparer(MainWindow* view) : QObject(view), view_(view) { view->installEventFilter(this); }
  ~WindowPreparer() override {
    if (manager_ && currentWindowManager() == manager_.get()) setCurrentWindowManager(nullptr);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_ && event->type() == QEvent::Show && !manager_) {
      WindowServices services = makeWindowServices(view_);
      manager_ = std::move(services.manager);
      setCurrentWindowManager(manager_.get());
      // The title bar's own buttons and drag areas act on the same top-level window.
      WindowControls::setCurrent(services.controls);
      // The root screen is already mounted, so a failed preparation leaves a usable window.
      startDetached(prepareAndMount(*manager_, [] {}));
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<MainWindow> view_;
  std::unique_ptr<WindowManager> manager_;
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
  joinPreferencesToKit(AppPreferences::instance());

  // The root screen is mounted at once and runs the start-up behind the splash; its top-level
  // window is prepared when it is first shown.
  installWorkspaceRoot();
  auto* root = new AppRoot;
  view.setRootScreen(root);
  new WindowPreparer(&view);
  root->start();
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
