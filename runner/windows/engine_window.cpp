#include "engine_window.h"

#include <vector>

#include "plugin_registrant.h"

EngineWindow::EngineWindow(const ApplicationProject& project) : project_(project) {}

EngineWindow::~EngineWindow() { viewController_.reset(); }

bool EngineWindow::onCreate() {
  if (!Win32Window::onCreate()) return false;

  const RECT frame = getClientArea();
  std::vector<const char*> argv;
  const QuvrelProject project = project_.describe(argv);
  viewController_.reset(quvrelViewControllerCreate(frame.right - frame.left, frame.bottom - frame.top, &project));

  QuvrelEngine* engine = viewController_ ? quvrelViewControllerGetEngine(viewController_.get()) : nullptr;
  QuvrelView* view = viewController_ ? quvrelViewControllerGetView(viewController_.get()) : nullptr;
  if (engine == nullptr || view == nullptr) return false;

  registerPlugins(engine);
  // The window-management requests of the application act on this window.
  frame_.attach(getHandle());
  const QuvrelWindowHost host = frame_.windowHost();
  quvrelViewControllerSetWindowHost(viewController_.get(), &host);
  setChildContent(static_cast<HWND>(quvrelViewGetNativeWindow(view)));

  // The window stays hidden until the application's first frame is in it. The controller, and
  // with it this callback, goes before the window object does.
  quvrelEngineSetNextFrameCallback(
      engine, [](void* self) { static_cast<EngineWindow*>(self)->show(); }, this);
  // A first frame even before any other event arrives.
  quvrelViewControllerForceRedraw(viewController_.get());
  return true;
}

void EngineWindow::onDestroy() {
  viewController_.reset();
  frame_.attach(nullptr);
  Win32Window::onDestroy();
}

LRESULT EngineWindow::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  // The engine and its plugins (the window manager, for one) see the main window's messages first.
  if (viewController_) {
    intptr_t result = 0;
    if (quvrelViewControllerHandleTopLevelMessage(viewController_.get(), window, message, wparam, lparam, &result))
      return result;
  }
  LRESULT frameResult = 0;
  if (frame_.handleMessage(message, wparam, lparam, viewController_.get(), &frameResult)) return frameResult;
  if (message == WM_FONTCHANGE && viewController_)
    quvrelEngineReloadSystemFonts(quvrelViewControllerGetEngine(viewController_.get()));
  return Win32Window::messageHandler(window, message, wparam, lparam);
}
