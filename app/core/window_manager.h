#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

#include "kit/window_controls.h"  // windowControlsReady, set once the service is initialised

namespace quvrel {

class WindowControls;

// The window-management service of the main window. Each request completes when the window has
// taken it; tests put a recording fake in its place.
class WindowManager {
 public:
  virtual ~WindowManager() = default;
  virtual QCoro::Task<> ensureInitialized() = 0;
  virtual QCoro::Task<> waitUntilReadyToShow() = 0;
  // The application draws its own title bar; the system's is hidden.
  virtual QCoro::Task<> hideTitleBar() = 0;
  virtual QCoro::Task<bool> isFullScreen() = 0;
  virtual QCoro::Task<> setFullScreen(bool on) = 0;
  virtual QCoro::Task<bool> isMaximized() = 0;
  virtual QCoro::Task<> unmaximize() = 0;
  virtual QCoro::Task<bool> isMinimized() = 0;
  virtual QCoro::Task<> restore() = 0;
  virtual QCoro::Task<> setMinimumSize(QSize logical, double devicePixelRatio) = 0;
  virtual QCoro::Task<> maximize() = 0;
  virtual QCoro::Task<> show() = 0;
  virtual QCoro::Task<> focus() = 0;
  virtual double devicePixelRatio() const = 0;
};

// The service over a Qt top-level widget.
class QtWindowManager final : public WindowManager {
 public:
  explicit QtWindowManager(QWidget* window) : window_(window) {}
  QCoro::Task<> ensureInitialized() override;
  QCoro::Task<> waitUntilReadyToShow() override;
  QCoro::Task<> hideTitleBar() override;
  QCoro::Task<bool> isFullScreen() override;
  QCoro::Task<> setFullScreen(bool on) override;
  QCoro::Task<bool> isMaximized() override;
  QCoro::Task<> unmaximize() override;
  QCoro::Task<bool> isMinimized() override;
  QCoro::Task<> restore() override;
  QCoro::Task<> setMinimumSize(QSize logical, double devicePixelRatio) override;
  QCoro::Task<> maximize() override;
  QCoro::Task<> show() override;
  QCoro::Task<> focus() override;
  double devicePixelRatio() const override;

 private:
  QWidget& window();
  QPointer<QWidget> window_;
};

inline constexpr QSize kMinimumWindowSize{900, 600};

// What drives the top-level window that holds the application's view: the window manager of the
// start-up adjustments and the controls of the application's own title bar.
struct WindowServices {
  std::unique_ptr<WindowManager> manager;
  WindowControls* controls = nullptr;  // a child of the view or of its window
};

// A host that makes the top-level window itself (a runner with its own window) installs the maker
// of that window's services; without one (or when it makes none) they drive the view's Qt
// top-level window. Null removes the maker.
using WindowServicesMaker = std::function<WindowServices(QWidget* view)>;
void setWindowServicesMaker(WindowServicesMaker maker);
WindowServices makeWindowServices(QWidget* view);

// The service the application's commands (full screen, caption buttons) talk to.
WindowManager* currentWindowManager();
void setCurrentWindowManager(WindowManager* manager);

// Hides the system title bar, leaves full screen, unmaximises, restores, sets the minimum size,
// then maximises, shows and focuses the window. Throws what a request throws.
QCoro::Task<> prepareMainWindow(WindowManager& manager);

// Prepares the window, then mounts the root screen. A failed preparation is printed and
// journalled as "zone" and the root is mounted all the same: a blank window is never the outcome.
QCoro::Task<> prepareAndMount(WindowManager& manager, std::function<void()> mountRoot);

// Switches full screen on or off; does nothing before the controls are ready.
QCoro::Task<> toggleFullScreen();

}  // namespace quvrel
