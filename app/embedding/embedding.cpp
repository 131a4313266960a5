// The embedding interface over Qt: the view is the application's MainWindow, the engine an
// EmbeddingEngine, and runners without their own windows get a HostWindow.
#include "embedding/embedding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "core/error_capture.h"
#include "core/exit_request.h"
#include "core/main_window.h"
#include "embedding/embedding_engine.h"
#include "embedding/host_window.h"
#include "embedding/runner_window.h"
#include "root/app_entry.h"

#ifdef _WIN32
#include <QAbstractNativeEventFilter>

#include <windows.h>
#include <shellscalingapi.h>
#endif

struct QuvrelViewController {
  std::unique_ptr<quvrel::EmbeddingEngine> engine;
};

namespace {

// Asks the runner's main window to close (a close the application has already agreed to).
void closeRunnerWindow(QuvrelNativeWindow window) {
#ifdef _WIN32
  ::PostMessageW(reinterpret_cast<HWND>(window), WM_CLOSE, 0, 0);
#else
  (void)window;  // runners on this platform show the view in a window of the toolkit's own
#endif
}

using quvrel::EmbeddingEngine;
using quvrel::HostWindow;
using quvrel::MainWindow;
using quvrel::PluginRegistrar;

// The toolkit's application, when the embedding made it: it lives while a controller or a host
// window does.
struct OwnedApplication {
  std::vector<std::string> arguments;
  std::vector<char*> argv;
  int argc = 0;
  std::unique_ptr<QApplication> application;
  int users = 0;
};

OwnedApplication& owned() {
  static OwnedApplication instance;
  return instance;
}

void holdApplication() {
  OwnedApplication& state = owned();
  ++state.users;
  if (QCoreApplication::instance() != nullptr) return;
  // The runner's arguments are the application's alone (it gets them untouched through the
  // engine): the toolkit would take options such as -platform or -reverse from them.
  state.arguments = {"quvrel"};
  state.argv.clear();
  for (std::string& argument : state.arguments) state.argv.push_back(argument.data());
  state.argv.push_back(nullptr);
  state.argc = static_cast<int>(state.arguments.size());
  QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  state.application = std::make_unique<quvrel::GuardedApplication>(state.argc, state.argv.data());
}

void releaseApplication() {
  OwnedApplication& state = owned();
  if (state.users == 0 || --state.users > 0) return;
  quvrel::applicationShutdown();
  state.application.reset();
}

QString resolved(const char* path) {
  const QString text = QString::fromUtf8(path ? path : "");
  if (text.isEmpty() || QDir::isAbsolutePath(text)) return QDir::cleanPath(text);
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         QDir::fromNativeSeparators(text));
}

#ifdef _WIN32
// The view covers the whole client area of the runner's window, so the system asks the view where a
// point lies. Where the runner's window answers other than plain client area (the resize edges of
// its frameless frame, the title bar's drag areas), the view lets the point through to it.
class FrameHitPassThrough final : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override {
    if (eventType != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    EmbeddingEngine* engine = EmbeddingEngine::current();
    if (msg->message != WM_NCHITTEST || !engine || !engine->hasWindowHost() || !engine->view() ||
        msg->hwnd != reinterpret_cast<HWND>(engine->view()->winId()))
      return false;
    HWND topLevel = ::GetAncestor(msg->hwnd, GA_ROOT);
    if (topLevel == nullptr || topLevel == msg->hwnd ||
        ::SendMessageW(topLevel, WM_NCHITTEST, msg->wParam, msg->lParam) == HTCLIENT)
      return false;
    *result = HTTRANSPARENT;
    return true;
  }
};

void letFrameHitsThrough() {
  static FrameHitPassThrough filter;
  static bool installed = false;
  if (installed || QCoreApplication::instance() == nullptr) return;
  QCoreApplication::instance()->installNativeEventFilter(&filter);
  installed = true;
}
#endif

QuvrelViewController* failCreation() {
  std::fprintf(stderr, "Failed to create view controller.\n");
  return nullptr;
}

EmbeddingEngine* engineOf(QuvrelEngine* engine) { return reinterpret_cast<EmbeddingEngine*>(engine); }
MainWindow* viewOf(QuvrelView* view) { return reinterpret_cast<MainWindow*>(view); }
HostWindow* hostOf(QuvrelHostWindow* window) { return reinterpret_cast<HostWindow*>(window); }

void registerPlugin(QuvrelPluginRegistrar* registrar) {
  auto* plugin = reinterpret_cast<PluginRegistrar*>(registrar);
  if (plugin != nullptr && plugin->engine != nullptr) plugin->engine->markRegistered(plugin);
}

}  // namespace

extern "C" {

QuvrelViewController* quvrelViewControllerCreate(int width, int height, const QuvrelProject* project) {
  if (project == nullptr || width <= 0 || height <= 0) return failCreation();
  EmbeddingEngine::Project copy;
  for (size_t i = 0; i < project->entrypointArgc; ++i)
    copy.entrypointArguments.append(QString::fromUtf8(project->entrypointArgv[i] ? project->entrypointArgv[i] : ""));

  holdApplication();
  copy.assetsPath = resolved(project->assetsPath);
  copy.unicodeDataPath = resolved(project->unicodeDataPath);
  copy.applicationLibraryPath = resolved(project->applicationLibraryPath);
  if (!QFileInfo(copy.applicationLibraryPath).isFile()) {
    releaseApplication();
    return failCreation();
  }

  auto controller = std::make_unique<QuvrelViewController>();
  controller->engine = std::make_unique<EmbeddingEngine>(std::move(copy));
  // The controller's size is in physical pixels; the toolkit lays out in logical ones.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
  controller->engine->start(qRound(width / ratio), qRound(height / ratio));
  return controller.release();
}

void quvrelViewControllerDestroy(QuvrelViewController* controller) {
  if (controller == nullptr) return;
  delete controller;
  // A runner with its own message loop never runs ours, and it may end the process right after
  // this: what the application has queued for the disk goes there now.
  quvrel::applicationShutdown();
  releaseApplication();
}

QuvrelEngine* quvrelViewControllerGetEngine(QuvrelViewController* controller) {
  return controller ? reinterpret_cast<QuvrelEngine*>(controller->engine.get()) : nullptr;
}

QuvrelView* quvrelViewControllerGetView(QuvrelViewController* controller) {
  return controller && controller->engine ? reinterpret_cast<QuvrelView*>(controller->engine->view()) : nullptr;
}

void quvrelViewControllerForceRedraw(QuvrelViewController* controller) {
  if (controller && controller->engine) controller->engine->forceRedraw();
}

int quvrelViewControllerHandleTopLevelMessage(QuvrelViewController* controller, QuvrelNativeWindow window,
                                              uint32_t message, uintptr_t wparam, intptr_t, intptr_t* result) {
  // The toolkit receives its own window's events directly. Of the main window's, the application
  // hears of its first showing (it then adjusts the window) and of its size changes (maximised or
  // not, for the caption buttons), and leaves both to the runner.
  constexpr uint32_t kCloseMessage = 0x0010;
  constexpr uint32_t kSizeMessage = 0x0005;
  constexpr uint32_t kShowWindowMessage = 0x0018;
  if (!controller || !controller->engine || !controller->engine->view()) return 0;
  if (message == kShowWindowMessage && wparam != 0) controller->engine->windowHostShown();
  if (message == kSizeMessage) controller->engine->windowHostStateChanged();
  // The close is offered to the application as the close of the view's window, so the quit flow
  // can hold it (unsaved work, the farewell); a held close is consumed. When the flow ends the
  // application, the runner's window is asked to close again and this time it may.
  if (message != kCloseMessage) return 0;
  quvrel::setRunnerWindowCloser(window ? std::function<void()>([window] { closeRunnerWindow(window); })
                                       : std::function<void()>());
  QCloseEvent close;
  QCoreApplication::sendEvent(controller->engine->view()->window(), &close);
  if (close.isAccepted()) return 0;
  if (result) *result = 0;
  return 1;
}

QuvrelNativeWindow quvrelViewGetNativeWindow(QuvrelView* view) {
  return view ? reinterpret_cast<QuvrelNativeWindow>(viewOf(view)->winId()) : nullptr;
}

void quvrelEngineSetNextFrameCallback(QuvrelEngine* engine, QuvrelNextFrameCallback callback, void* userData) {
  if (engine == nullptr) return;
  if (callback == nullptr) {
    engineOf(engine)->setNextFrameCallback(nullptr);
    return;
  }
  engineOf(engine)->setNextFrameCallback([callback, userData] { callback(userData); });
}

void quvrelEngineReloadSystemFonts(QuvrelEngine* engine) {
  if (engine) engineOf(engine)->reloadSystemFonts();
}

QuvrelPluginRegistrar* quvrelEngineGetPluginRegistrar(QuvrelEngine* engine, const char* pluginName) {
  if (engine == nullptr || pluginName == nullptr) return nullptr;
  return reinterpret_cast<QuvrelPluginRegistrar*>(engineOf(engine)->registrar(QString::fromUtf8(pluginName)));
}

void quvrelViewControllerSetWindowHost(QuvrelViewController* controller, const QuvrelWindowHost* host) {
  if (controller == nullptr || !controller->engine) return;
  controller->engine->setWindowHost(host);
#ifdef _WIN32
  if (host) letFrameHitsThrough();
#endif
}

QuvrelHitArea quvrelViewControllerHitTest(QuvrelViewController* controller, int x, int y) {
  MainWindow* view = controller && controller->engine ? controller->engine->view() : nullptr;
  if (view == nullptr) return QUVREL_HIT_CLIENT;
  const qreal ratio = view->devicePixelRatioF();
  return quvrel::hitAreaAt(view, QPointF(x / ratio, y / ratio).toPoint());
}

unsigned quvrelGetDpiForMonitor(void* monitor) {
#ifdef _WIN32
  UINT dpiX = 0;
  UINT dpiY = 0;
  if (monitor && SUCCEEDED(::GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) &&
      dpiX > 0)
    return dpiX;
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96u;
#else
  // No monitor handles here: whatever the runner passes stands for the primary screen.
  Q_UNUSED(monitor);
  if (QGuiApplication::instance() == nullptr) return 96u;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<unsigned>(qRound(96 * screen->devicePixelRatio())) : 96u;
#endif
}

void quvrelResyncOutputStreams(void) {
  std::ios::sync_with_stdio(true);
  std::cout.clear();
  std::cerr.clear();
}

void quvrelFileDropPluginRegister(QuvrelPluginRegistrar* registrar) { registerPlugin(registrar); }
void quvrelFileSelectorPluginRegister(QuvrelPluginRegistrar* registrar) { registerPlugin(registrar); }
void quvrelScreenInfoPluginRegister(QuvrelPluginRegistrar* registrar) { registerPlugin(registrar); }
void quvrelWindowManagerPluginRegister(QuvrelPluginRegistrar* registrar) { registerPlugin(registrar); }

QuvrelHostWindow* quvrelHostWindowCreate(const char* title, int x, int y, int width, int height) {
  holdApplication();
  // Quitting is the runner's choice (quit-on-close), not a side effect of the last window closing.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  auto* window = new HostWindow(QString::fromUtf8(title ? title : ""), QRect(x, y, width, height));
  return reinterpret_cast<QuvrelHostWindow*>(window);
}

void quvrelHostWindowSetContent(QuvrelHostWindow* window, QuvrelView* view) {
  if (window) hostOf(window)->setContent(view ? viewOf(view) : nullptr);
}

void quvrelHostWindowShowMaximized(QuvrelHostWindow* window) {
  if (window) hostOf(window)->showMaximized();
}

void quvrelHostWindowSetQuitOnClose(QuvrelHostWindow* window, int quitOnClose) {
  if (window) hostOf(window)->setQuitOnClose(quitOnClose != 0);
}

void quvrelHostWindowDestroy(QuvrelHostWindow* window) {
  if (window == nullptr) return;
  delete hostOf(window);
  releaseApplication();
}

int quvrelRunEventLoop(void) {
  if (!QCoreApplication::instance()) return 1;
  const int code = QCoreApplication::exec();
  quvrel::applicationShutdown();
  return code;
}
}
