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
#include "root/app_entry.h"

#ifdef _WIN32
#include <windows.h>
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

void holdApplication(const QStringList& entrypointArguments) {
  OwnedApplication& state = owned();
  ++state.users;
  if (QCoreApplication::instance() != nullptr) return;
  // The toolkit reads its own options (such as -platform) from these; the application gets the
  // arguments untouched through the engine.
  state.arguments = {"quvrel"};
  for (const QString& argument : entrypointArguments) state.arguments.push_back(argument.toStdString());
  state.argv.clear();
  for (std::string& argument : state.arguments) state.argv.push_back(argument.data());
  state.argv.push_back(nullptr);
  state.argc = static_cast<int>(state.arguments.size());
  QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  state.application = std::make_unique<quvrel::GuardedApplication>(state.argc, state.argv.data());
}

void releaseApplication() {
  OwnedApplication& state = owned();
  if (state.users > 0 && --state.users == 0) state.application.reset();
}

QString resolved(const char* path) {
  const QString text = QString::fromUtf8(path ? path : "");
  if (text.isEmpty() || QDir::isAbsolutePath(text)) return QDir::cleanPath(text);
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         QDir::fromNativeSeparators(text));
}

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

  holdApplication(copy.entrypointArguments);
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
                                              uint32_t message, uintptr_t, intptr_t, intptr_t* result) {
  // The toolkit receives its own window's events directly; only the main window's close comes
  // from the runner. It is offered to the application as the close of the view's window, so the
  // quit flow can hold it (unsaved work, the farewell); a held close is consumed. When the flow
  // ends the application, the runner's window is asked to close again and this time it may.
  constexpr uint32_t kCloseMessage = 0x0010;
  if (message != kCloseMessage || !controller || !controller->engine || !controller->engine->view()) return 0;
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

unsigned quvrelGetDpiForMonitor(void* monitor) {
  const QScreen* screen = monitor ? static_cast<QScreen*>(monitor) : QGuiApplication::primaryScreen();
  return screen ? static_cast<unsigned>(qRound(96 * screen->devicePixelRatio())) : 96u;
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
  holdApplication({});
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
