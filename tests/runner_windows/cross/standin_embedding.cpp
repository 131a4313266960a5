// A stand-in for the application library's embedding: its view is a plain child window, and a
// forced redraw counts as the engine's next frame. It writes what the runner gave it to the file
// named by QUVREL_STANDIN_REPORT, one fact a line, so tests of the whole program can read it.
#include "standin_embedding.h"

#include <windows.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Ties a plugin name to the engine it registers with. The engine owns its registrars through its
// map, so the plain pointer back to it stays valid as long as the registrar exists.
struct QuvrelPluginRegistrar {
  QuvrelEngine* engine;
  std::string name;
};

// Collects what the runner does to the engine, for the standin functions to read back. It belongs
// to its controller, while the view's window and the registrars hold plain pointers to it.
struct QuvrelEngine {
  std::map<std::string, std::unique_ptr<QuvrelPluginRegistrar>> registrars;
  std::string registeredPlugins;
  // Holds one callback for one frame: viewProc empties the slot before calling it, so every
  // further frame needs a new registration.
  QuvrelNextFrameCallback nextFrame = nullptr;
  void* nextFrameData = nullptr;
  int fontReloads = 0;
  int framesDrawn = 0;
};

// window is the view itself and holder the hidden popup it is created under. Both are destroyed
// explicitly with the controller.
struct QuvrelView {
  HWND holder = nullptr;
  HWND window = nullptr;
};

// Owns the engine and the view. Either may be null when a failure was asked for, independently of
// the other.
struct QuvrelViewController {
  int width = 0;
  int height = 0;
  std::unique_ptr<QuvrelEngine> engine;
  std::unique_ptr<QuvrelView> view;
  bool hasWindowHost = false;
  // Meaningful only while hasWindowHost is true.
  QuvrelWindowHost windowHost{};
};

namespace {

// Messages from WM_APP up are free for a program's own use, so this one does not collide with
// system messages.
constexpr UINT kFrameDrawnMessage = WM_APP + 1;
constexpr wchar_t kViewClass[] = L"QuvrelStandinView";

std::string gFailure;
// 0 means that no message is consumed.
uint32_t gConsumedMessage = 0;
intptr_t gConsumedResult = 0;
QuvrelViewController* gLastController = nullptr;
int gReleasedControllers = 0;
// The band at the top of the view that the stand-in's title bar drags the window by.
int gCaptionHeight = 0;

// An unset variable and an empty one look the same to callers.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A failure set by a test wins over the environment variable, which counts again once the test
// clears its own.
std::string failure() { return gFailure.empty() ? environment("QUVREL_STANDIN_FAIL") : gFailure; }

// Opens and closes the file for every line, so a reader sees each fact as soon as it is reported,
// even if the process ends abruptly later. Does nothing when no path is given.
void report(const std::string& line) {
  const std::string path = environment("QUVREL_STANDIN_REPORT");
  if (path.empty()) return;
  if (FILE* file = std::fopen(path.c_str(), "ab")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// Writes two digits per byte, so "a b" becomes 612062. Spaces, line breaks and non-ASCII bytes in
// an argument therefore cannot break the one-fact-a-line report.
std::string hex(const char* text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // Bytes must be unsigned here: a negative char would give a negative index into digits.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    out += digits[*p >> 4];
    out += digits[*p & 15];
  }
  return out;
}

std::string windowFacts(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  // A window without the property yields null, so dark=0 means that no value was ever recorded, as
  // opposed to 1 or 2.
  const auto dark = reinterpret_cast<INT_PTR>(::GetPropW(window, L"QuvrelTest.DarkMode"));
  char line[160];
  // The rectangle is printed as left, top, width and height: corners 100,50 and 900,650 give
  // 100,50,800,600.
  std::snprintf(line, sizeof line, "visible=%d zoomed=%d rect=%ld,%ld,%ld,%ld dark=%d", ::IsWindowVisible(window) ? 1 : 0,
                ::IsZoomed(window) ? 1 : 0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                static_cast<int>(dark));
  return line;
}

// Plays the engine's frame: counts it, reports the top-level window, runs the pending callback and
// reports the window again, so the two lines show what the callback changed.
LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kFrameDrawnMessage) {
    auto* engine = reinterpret_cast<QuvrelEngine*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // The stored pointer is null when the controller was made without an engine.
    if (engine == nullptr) return 0;
    ++engine->framesDrawn;
    // Looked up at each frame because the view starts under its holder and is moved to another
    // parent later.
    HWND topLevel = ::GetAncestor(window, GA_ROOT);
    report("frame " + windowFacts(topLevel));
    // The slot is copied and emptied before the call, so a callback that registers another one
    // does not have it wiped afterwards.
    QuvrelNextFrameCallback callback = engine->nextFrame;
    void* data = engine->nextFrameData;
    engine->nextFrame = nullptr;
    engine->nextFrameData = nullptr;
    if (callback != nullptr) {
      callback(data);
      report("after-frame " + windowFacts(topLevel));
      // Posting lets this frame finish before the window handles the close.
      if (environment("QUVREL_STANDIN_CLOSE_AFTER_SHOW") == "1") ::PostMessageW(topLevel, WM_CLOSE, 0, 0);
    }
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// A class name can be registered only once per process, while several controllers may be created.
void registerViewClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = viewProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kViewClass;
  ::RegisterClassW(&windowClass);
  registered = true;
}

}  // namespace

extern "C" {

// Returns null for the "controller" failure or a missing project. The other failures still give a
// controller, lacking just its engine or its view. The caller owns the result and releases it with
// quvrelViewControllerDestroy.
QuvrelViewController* quvrelViewControllerCreate(int width, int height, const QuvrelProject* project) {
  const std::string fail = failure();
  if (fail == "controller" || project == nullptr) {
    std::fprintf(stderr, "Failed to create view controller.\n");
    return nullptr;
  }
  auto controller = std::make_unique<QuvrelViewController>();
  controller->width = width;
  controller->height = height;
  report("controller " + std::to_string(width) + "x" + std::to_string(height));
  report(std::string("project assets=") + project->assetsPath + " unicode=" + project->unicodeDataPath +
         " library=" + project->applicationLibraryPath);
  for (size_t i = 0; i < project->entrypointArgc; ++i) report("arg " + hex(project->entrypointArgv[i]));
  // The engine has to exist before the view, whose window stores a pointer to it.
  if (fail != "engine") controller->engine = std::make_unique<QuvrelEngine>();
  if (fail != "view") {
    registerViewClass();
    auto view = std::make_unique<QuvrelView>();
    // A child window needs a parent from the start; the runner moves it into its main window.
    view->holder = ::CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    view->window = ::CreateWindowW(kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, view->holder,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(view->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller->engine.get()));
    controller->view = std::move(view);
  }
  // A borrowed pointer for the tests; quvrelViewControllerDestroy clears it.
  gLastController = controller.get();
  return controller.release();
}

// The windows go before the controller because the view's window refers to the engine that the
// controller owns. Null is ignored and not counted as a release.
void quvrelViewControllerDestroy(QuvrelViewController* controller) {
  if (controller == nullptr) return;
  if (controller->view) {
    ::DestroyWindow(controller->view->window);
    ::DestroyWindow(controller->view->holder);
  }
  if (gLastController == controller) gLastController = nullptr;
  delete controller;
  ++gReleasedControllers;
  report("released");
}

QuvrelEngine* quvrelViewControllerGetEngine(QuvrelViewController* controller) { return controller->engine.get(); }

QuvrelView* quvrelViewControllerGetView(QuvrelViewController* controller) { return controller->view.get(); }

// Only posts the message, so the frame happens when the message loop gets to it; a callback set
// after this call but before then still runs.
void quvrelViewControllerForceRedraw(QuvrelViewController* controller) {
  if (controller->view) ::PostMessageW(controller->view->window, kFrameDrawnMessage, 0, 0);
}

int quvrelViewControllerHandleTopLevelMessage(QuvrelViewController*, QuvrelNativeWindow, uint32_t message, uintptr_t,
                                              intptr_t, intptr_t* result) {
  // A return of 0 leaves *result untouched.
  if (gConsumedMessage == 0 || message != gConsumedMessage) return 0;
  *result = gConsumedResult;
  return 1;
}

// Copies the struct, so the caller's own need not outlive the call; null removes the host again.
void quvrelViewControllerSetWindowHost(QuvrelViewController* controller, const QuvrelWindowHost* host) {
  controller->hasWindowHost = host != nullptr;
  controller->windowHost = host ? *host : QuvrelWindowHost{};
  report(host ? "window host" : "no window host");
}

QuvrelHitArea quvrelViewControllerHitTest(QuvrelViewController*, int x, int y) {
  // With a caption height of 32, y = 31 is caption and y = 32 is client. At the initial height of
  // 0 every point is client.
  return x >= 0 && y >= 0 && y < gCaptionHeight ? QUVREL_HIT_CAPTION : QUVREL_HIT_CLIENT;
}

QuvrelNativeWindow quvrelViewGetNativeWindow(QuvrelView* view) { return view->window; }

void quvrelEngineSetNextFrameCallback(QuvrelEngine* engine, QuvrelNextFrameCallback callback, void* userData) {
  engine->nextFrame = callback;
  engine->nextFrameData = userData;
}

void quvrelEngineReloadSystemFonts(QuvrelEngine* engine) { ++engine->fontReloads; }

QuvrelPluginRegistrar* quvrelEngineGetPluginRegistrar(QuvrelEngine* engine, const char* pluginName) {
  // Looking up a new name inserts an empty slot, filled on the next line. Asking again for the
  // same name returns the same registrar.
  auto& registrar = engine->registrars[pluginName];
  if (!registrar) registrar.reset(new QuvrelPluginRegistrar{engine, pluginName});
  return registrar.get();
}

unsigned quvrelGetDpiForMonitor(void* monitor) {
  UINT dpiX = 0;
  UINT dpiY = 0;
  if (SUCCEEDED(::GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) return dpiX;
  // When the monitor's own value cannot be had, the DPI of the whole screen is used.
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return static_cast<unsigned>(dpi);
}

void quvrelResyncOutputStreams(void) {}

// Appends to the engine's list in call order: "a" and then "b" give "a,b". Registering twice lists
// the name twice.
static void registerPlugin(QuvrelPluginRegistrar* registrar) {
  QuvrelEngine* engine = registrar->engine;
  if (!engine->registeredPlugins.empty()) engine->registeredPlugins += ",";
  engine->registeredPlugins += registrar->name;
  report("plugin " + registrar->name);
}

// These entry points differ only in name: what gets recorded is the name the registrar was
// requested under, not which function was called.
void quvrelFileDropPluginRegister(QuvrelPluginRegistrar* registrar) { registerPlugin(registrar); }
void quvrelFileSelectorPluginRegister(QuvrelPluginRegistrar* registrar) { registerPlugin(registrar); }
void quvrelScreenInfoPluginRegister(QuvrelPluginRegistrar* registrar) { registerPlugin(registrar); }
void quvrelWindowManagerPluginRegister(QuvrelPluginRegistrar* registrar) { registerPlugin(registrar); }

// The runner on Windows makes its own windows.
QuvrelHostWindow* quvrelHostWindowCreate(const char*, int, int, int, int) { return nullptr; }
void quvrelHostWindowSetContent(QuvrelHostWindow*, QuvrelView*) {}
void quvrelHostWindowShowMaximized(QuvrelHostWindow*) {}
void quvrelHostWindowSetQuitOnClose(QuvrelHostWindow*, int) {}
void quvrelHostWindowDestroy(QuvrelHostWindow*) {}
int quvrelRunEventLoop(void) { return 0; }

void standinSetFailure(const char* what) { gFailure = what ? what : ""; }

void standinConsumeTopLevelMessage(uint32_t message, intptr_t result) {
  gConsumedMessage = message;
  gConsumedResult = result;
}

// Null before the first controller and once the latest is destroyed, even if an older one still
// exists.
QuvrelViewController* standinLastController(void) { return gLastController; }
int standinControllerWidth(QuvrelViewController* controller) { return controller->width; }
int standinControllerHeight(QuvrelViewController* controller) { return controller->height; }
// The text belongs to the engine; another registration or the engine's destruction can invalidate
// the pointer.
const char* standinRegisteredPlugins(QuvrelEngine* engine) { return engine->registeredPlugins.c_str(); }
int standinFontReloads(QuvrelEngine* engine) { return engine->fontReloads; }
int standinFramesDrawn(QuvrelEngine* engine) { return engine->framesDrawn; }
int standinReleasedControllers(void) { return gReleasedControllers; }
// Points into the controller, so it must not be used after the controller is destroyed.
const QuvrelWindowHost* standinWindowHost(QuvrelViewController* controller) {
  return controller->hasWindowHost ? &controller->windowHost : nullptr;
}
// Applies to all controllers in the process and stays until it is set again.
void standinSetCaptionHeight(int height) { gCaptionHeight = height; }
}
