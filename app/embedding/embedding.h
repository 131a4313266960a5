#pragma once
// The embedding interface of the application library: what a runner needs to host the
// application's view in its main window. Plain C, so that runners built with another compiler or
// for another platform can use it. Every text is UTF-8; every call is made on the UI thread.

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(QUVREL_EMBEDDING_IMPLEMENTATION)
#define QUVREL_EMBEDDING_EXPORT __declspec(dllexport)
#else
#define QUVREL_EMBEDDING_EXPORT __declspec(dllimport)
#endif
#else
#define QUVREL_EMBEDDING_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QuvrelViewController QuvrelViewController;
typedef struct QuvrelEngine QuvrelEngine;
typedef struct QuvrelView QuvrelView;
typedef struct QuvrelPluginRegistrar QuvrelPluginRegistrar;

// A native window: an HWND on Windows, the window system's window id elsewhere.
typedef void* QuvrelNativeWindow;

// What the engine loads. Relative paths are resolved against the folder of the running program.
typedef struct QuvrelProject {
  const char* assetsPath;
  const char* unicodeDataPath;
  const char* applicationLibraryPath;
  // Arguments handed to the application's entry point, in order (the program name excluded).
  const char* const* entrypointArgv;
  size_t entrypointArgc;
} QuvrelProject;

// Creates the view controller for a client area of width by height physical pixels and starts the
// engine with the project's application library, which runs the application's entry point. The
// project is copied. Returns null (and writes "Failed to create view controller." to standard
// error) when the engine cannot be started.
QUVREL_EMBEDDING_EXPORT QuvrelViewController* quvrelViewControllerCreate(int width, int height,
                                                                          const QuvrelProject* project);
// Releases the controller, its view and its engine (which shuts down). Every file write the
// application has accepted (journal, settings) is on disk when it returns, whether or not the
// runner ever ran quvrelRunEventLoop. Null is ignored.
QUVREL_EMBEDDING_EXPORT void quvrelViewControllerDestroy(QuvrelViewController* controller);
QUVREL_EMBEDDING_EXPORT QuvrelEngine* quvrelViewControllerGetEngine(QuvrelViewController* controller);
QUVREL_EMBEDDING_EXPORT QuvrelView* quvrelViewControllerGetView(QuvrelViewController* controller);
// Asks the engine to draw a frame now, even if nothing has changed.
QUVREL_EMBEDDING_EXPORT void quvrelViewControllerForceRedraw(QuvrelViewController* controller);
// Offers a message of the top-level window to the engine and its plugins. Returns non-zero when
// one of them consumed it; *result then holds the message's result.
QUVREL_EMBEDDING_EXPORT int quvrelViewControllerHandleTopLevelMessage(QuvrelViewController* controller,
                                                                       QuvrelNativeWindow window,
                                                                       uint32_t message, uintptr_t wparam,
                                                                       intptr_t lparam, intptr_t* result);

// The runner's own top-level window, for runners that make it themselves: the application's window
// adjustments (its own title bar, a smallest size, maximise, minimise, full screen, moving by the
// title bar) then act on it through these calls instead of on a window of the toolkit's.
typedef enum QuvrelWindowAction {
  QUVREL_WINDOW_MAXIMIZE = 1,
  QUVREL_WINDOW_MINIMIZE = 2,
  // Back to the normal placement from maximised or minimised.
  QUVREL_WINDOW_RESTORE = 3,
  QUVREL_WINDOW_ENTER_FULL_SCREEN = 4,
  QUVREL_WINDOW_LEAVE_FULL_SCREEN = 5,
  // Moves the window with the pointer from now on, as a press on a system title bar does.
  QUVREL_WINDOW_START_MOVE = 6,
  // Shows and activates the window.
  QUVREL_WINDOW_SHOW = 7,
  // Gives the window, and in it the view, the keyboard focus.
  QUVREL_WINDOW_FOCUS = 8
} QuvrelWindowAction;

// Bits of the window's state.
enum {
  QUVREL_WINDOW_VISIBLE = 1,
  QUVREL_WINDOW_MAXIMIZED = 2,
  QUVREL_WINDOW_MINIMIZED = 4,
  QUVREL_WINDOW_FULL_SCREEN = 8
};

typedef struct QuvrelWindowHost {
  void* context;
  void (*perform)(void* context, QuvrelWindowAction action);
  unsigned (*state)(void* context);
  // Non-zero: the application draws its own title bar; the system's frame goes, its resize edges
  // stay.
  void (*setFrameless)(void* context, int frameless);
  // The smallest size of the window in logical pixels; the runner scales it to the window's
  // monitor.
  void (*setMinimumSize)(void* context, int width, int height);
} QuvrelWindowHost;

// Hands the application the runner's top-level window (the table is copied; null takes it back).
// Call it before the window is first shown: the application adjusts the window once it is.
QUVREL_EMBEDDING_EXPORT void quvrelViewControllerSetWindowHost(QuvrelViewController* controller,
                                                               const QuvrelWindowHost* host);

typedef enum QuvrelHitArea {
  QUVREL_HIT_CLIENT = 0,
  // A drag area of the application's title bar: the window moves when it is dragged.
  QUVREL_HIT_CAPTION = 1
} QuvrelHitArea;
// What lies under a point of the view, in physical pixels from its top-left corner.
QUVREL_EMBEDDING_EXPORT QuvrelHitArea quvrelViewControllerHitTest(QuvrelViewController* controller, int x, int y);

// The view's own native window, to be embedded as the child content of the main window.
QUVREL_EMBEDDING_EXPORT QuvrelNativeWindow quvrelViewGetNativeWindow(QuvrelView* view);

typedef void (*QuvrelNextFrameCallback)(void* userData);
// Runs the callback once, after the engine has drawn its next frame, then drops it. A second call
// replaces a callback that has not run yet.
QUVREL_EMBEDDING_EXPORT void quvrelEngineSetNextFrameCallback(QuvrelEngine* engine, QuvrelNextFrameCallback callback,
                                                              void* userData);
// Makes the engine read the system's installed fonts again.
QUVREL_EMBEDDING_EXPORT void quvrelEngineReloadSystemFonts(QuvrelEngine* engine);
// The registrar through which the plugin registered under pluginName reaches the engine. The
// engine owns it; asking twice for one name gives the same registrar.
QUVREL_EMBEDDING_EXPORT QuvrelPluginRegistrar* quvrelEngineGetPluginRegistrar(QuvrelEngine* engine,
                                                                              const char* pluginName);

// The DPI of a monitor, given as the runner has it: an HMONITOR on Windows, asked of the system.
// Elsewhere there are no monitor handles: any handle, null included, answers the primary screen's
// DPI, or 96 before there is a screen. 96 is 100 %. May be called before any view controller.
QUVREL_EMBEDDING_EXPORT unsigned quvrelGetDpiForMonitor(void* monitor);
// Resynchronises the engine's own output streams after the runner has reopened its standard
// output and error.
QUVREL_EMBEDDING_EXPORT void quvrelResyncOutputStreams(void);

// The four platform plugins, each registered once with the registrar handed out for its name.
QUVREL_EMBEDDING_EXPORT void quvrelFileDropPluginRegister(QuvrelPluginRegistrar* registrar);
QUVREL_EMBEDDING_EXPORT void quvrelFileSelectorPluginRegister(QuvrelPluginRegistrar* registrar);
QUVREL_EMBEDDING_EXPORT void quvrelScreenInfoPluginRegister(QuvrelPluginRegistrar* registrar);
QUVREL_EMBEDDING_EXPORT void quvrelWindowManagerPluginRegister(QuvrelPluginRegistrar* registrar);

// A top-level window made by the embedding, for runners on platforms whose windows the runner does
// not make itself. Created hidden; closing it hides it, and quvrelHostWindowDestroy removes it.
typedef struct QuvrelHostWindow QuvrelHostWindow;
QUVREL_EMBEDDING_EXPORT QuvrelHostWindow* quvrelHostWindowCreate(const char* title, int x, int y, int width,
                                                                 int height);
// Embeds the view as the window's only content, filling it.
QUVREL_EMBEDDING_EXPORT void quvrelHostWindowSetContent(QuvrelHostWindow* window, QuvrelView* view);
QUVREL_EMBEDDING_EXPORT void quvrelHostWindowShowMaximized(QuvrelHostWindow* window);
// With quit-on-close set, closing the window ends quvrelRunEventLoop with exit code 0.
QUVREL_EMBEDDING_EXPORT void quvrelHostWindowSetQuitOnClose(QuvrelHostWindow* window, int quitOnClose);
QUVREL_EMBEDDING_EXPORT void quvrelHostWindowDestroy(QuvrelHostWindow* window);
// Runs the event loop until the application is told to quit; returns the exit code.
QUVREL_EMBEDDING_EXPORT int quvrelRunEventLoop(void);

#ifdef __cplusplus
}
#endif
