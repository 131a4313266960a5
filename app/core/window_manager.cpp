/*
 * Carries out window requests on a Qt top-level widget and runs the start-up sequence over them.
 * makeWindowServices chooses the implementation, a host's own first and the Qt one otherwise, and
 * prepareMainWindow uses only the WindowManager interface, so its order of steps holds for both.
 * The Qt requests never suspend: they act on the widget before returning, and so belong on the UI
 * thread. Later commands reach the manager through the process-wide pointer.
 */
#include "core/window_manager.h"

#include <QCoroSignal>
#include <QWindow>

#include <atomic>

#include "base/async.h"
#include "base/errors.h"
#include "kit/window_controls.h"

namespace quvrel {

namespace {
// Not owned. It has to be set to null or replaced before the manager it points to is destroyed;
// being atomic protects the pointer, not the object.
std::atomic<WindowManager*> gManager{nullptr};

WindowServicesMaker& servicesMaker() {
  static WindowServicesMaker maker;
  return maker;
}
}  // namespace

void setWindowServicesMaker(WindowServicesMaker maker) { servicesMaker() = std::move(maker); }

WindowServices makeWindowServices(QWidget* view) {
  // A maker declines by returning services without a manager; the Qt pair below is then built
  // instead.
  if (servicesMaker())
    if (WindowServices services = servicesMaker()(view); services.manager) return services;
  // window() answers the view itself while it has no parent, so the view must already sit in its
  // final window.
  QWidget* window = view->window();
  return {std::make_unique<QtWindowManager>(window), new QtWindowControls(window)};
}

WindowManager* currentWindowManager() { return gManager.load(); }
void setCurrentWindowManager(WindowManager* manager) { gManager.store(manager); }

// The QPointer turns null when the widget is destroyed, so a late request throws instead of
// touching freed memory. In the coroutines below the exception comes out at the co_await.
QWidget& QtWindowManager::window() {
  if (!window_) throw StateError(QStringLiteral("the main window is gone"));
  return *window_;
}

QCoro::Task<> QtWindowManager::ensureInitialized() {
  window();
  co_return;
}

QCoro::Task<> QtWindowManager::waitUntilReadyToShow() {
  // Ready once the native window exists; creating it does not show it.
  window().winId();
  co_return;
}

QCoro::Task<> QtWindowManager::hideTitleBar() {
  // Changing the flags hides a shown window; the last step of the preparation shows it again.
  window().setWindowFlag(Qt::FramelessWindowHint, true);
  co_return;
}

QCoro::Task<bool> QtWindowManager::isFullScreen() { co_return window().isFullScreen(); }

QCoro::Task<> QtWindowManager::setFullScreen(bool on) {
  // Leaving clears just the full-screen bit. Unlike showNormal, it keeps the other state bits and
  // does not show a hidden window.
  QWidget& w = window();
  if (on)
    w.showFullScreen();
  else
    w.setWindowState(w.windowState() & ~Qt::WindowFullScreen);
  co_return;
}

QCoro::Task<bool> QtWindowManager::isMaximized() { co_return window().isMaximized(); }

QCoro::Task<> QtWindowManager::unmaximize() {
  QWidget& w = window();
  w.setWindowState(w.windowState() & ~Qt::WindowMaximized);
  co_return;
}

QCoro::Task<bool> QtWindowManager::isMinimized() { co_return window().isMinimized(); }

QCoro::Task<> QtWindowManager::restore() {
  QWidget& w = window();
  w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
  co_return;
}

QCoro::Task<> QtWindowManager::setMinimumSize(QSize logical, double devicePixelRatio) {
  // Qt sizes widgets in logical pixels; the ratio maps them to the screen by itself.
  Q_UNUSED(devicePixelRatio);
  window().setMinimumSize(logical);
  co_return;
}

QCoro::Task<> QtWindowManager::maximize() {
  QWidget& w = window();
  // The minimised and maximised bits can be set together, and such a window stays minimised, so
  // one is cleared in the same change that sets the other. A hidden window stays hidden until
  // show().
  w.setWindowState((w.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
  co_return;
}

QCoro::Task<> QtWindowManager::show() {
  QWidget& w = window();
  w.setAttribute(Qt::WA_ShowWithoutActivating, false);
  if (w.isMaximized())
    w.showMaximized();
  else
    w.show();
  w.raise();
  w.activateWindow();
  co_return;
}

QCoro::Task<> QtWindowManager::focus() {
  QWidget& w = window();
  w.activateWindow();
  w.setFocus(Qt::ActiveWindowFocusReason);
  co_return;
}

// Answers 1.0 once the window is gone, where the requests throw.
double QtWindowManager::devicePixelRatio() const { return window_ ? window_->devicePixelRatioF() : 1.0; }

QCoro::Task<> prepareMainWindow(WindowManager& manager) {
  co_await manager.ensureInitialized();
  // Set before the remaining steps, so the controls count as ready even when one of those throws.
  setWindowControlsReady(true);
  co_await manager.waitUntilReadyToShow();
  co_await manager.hideTitleBar();
  if (co_await manager.isFullScreen()) co_await manager.setFullScreen(false);
  if (co_await manager.isMaximized()) co_await manager.unmaximize();
  if (co_await manager.isMinimized()) co_await manager.restore();
  co_await manager.setMinimumSize(kMinimumWindowSize, manager.devicePixelRatio());
  co_await manager.maximize();
  // Asked a second time because the interface does not promise that maximize() clears the
  // minimised state, though the Qt one does.
  if (co_await manager.isMinimized()) co_await manager.restore();
  co_await manager.show();
  co_await manager.focus();
}

QCoro::Task<> prepareAndMount(WindowManager& manager, std::function<void()> mountRoot) {
  try {
    co_await prepareMainWindow(manager);
  } catch (...) {
    reportUncaught(std::current_exception(), QStringLiteral("zone"));
  }
  // Outside the try, so an exception from mounting goes to whoever awaits this task and is not
  // reported as "zone".
  mountRoot();
}

QCoro::Task<> toggleFullScreen() {
  WindowManager* manager = currentWindowManager();
  if (!windowControlsReady() || !manager) co_return;
  // The state is read from the window on each call, not remembered, so a change made elsewhere is
  // taken into account. The manager must outlive both awaits.
  const bool on = co_await manager->isFullScreen();
  co_await manager->setFullScreen(!on);
}

}  // namespace quvrel
