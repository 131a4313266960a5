/*
 * Drives the embedding's C interface the way a runner would: a fixture fills in a project
 * description, quvrelViewControllerCreate turns it into a controller, and small casts open the
 * opaque handles so that the C++ objects behind them can be checked. The current engine is
 * process-wide state that the first test expects to be null, so tests destroy the controllers they
 * create. Events are pumped by hand except in the quit-on-close test, which runs the real event
 * loop. Top-level messages are fed in as plain numbers, so no native window is needed.
 */
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/app_preferences.h"
#include "core/exit_request.h"
#include "core/journal.h"
#include "core/main_window.h"
#include "embedding/embedding.h"
#include "embedding/embedding_engine.h"
#include "embedding/host_window.h"
#include "test_env.h"

#include <QFile>

using namespace quvrel;

namespace {

// The project the Linux program describes: the application library in the "data" folder beside
// the program (the test programs sit beside it too).
struct ProjectFixture {
  // The members form a chain: project points into argv, and argv points into the strings of
  // storage. Use a fixture where it was built, because a copy's project would still point at the
  // source's argv.
  std::vector<std::string> storage;
  std::vector<const char*> argv;
  QuvrelProject project{};

  explicit ProjectFixture(std::vector<std::string> arguments = {}, const char* library = "data/libapp.so")
      : storage(std::move(arguments)) {
    // A short string keeps its text inside the string object itself, so storage must not grow or
    // change once these pointers are taken. argv may reallocate during the loop, which is why its
    // data() is read only afterwards. No terminating null is added; entrypointArgc alone gives the
    // length.
    for (const std::string& a : storage) argv.push_back(a.c_str());
    project.assetsPath = "data/assets";
    project.unicodeDataPath = "data/icudtl.dat";
    project.applicationLibraryPath = library;
    project.entrypointArgv = argv.data();
    project.entrypointArgc = argv.size();
  }
};

// The cast relies on the handle being the engine object's own address, which the start-up test
// confirms by comparing the result with EmbeddingEngine::current().
EmbeddingEngine* engineOf(QuvrelViewController* controller) {
  return reinterpret_cast<EmbeddingEngine*>(quvrelViewControllerGetEngine(controller));
}

MainWindow* viewOf(QuvrelViewController* controller) {
  return reinterpret_cast<MainWindow*>(quvrelViewControllerGetView(controller));
}

HostWindow* hostOf(QuvrelHostWindow* window) { return reinterpret_cast<HostWindow*>(window); }

// Handles what is pending and returns without waiting, so a timer that is not yet due does not
// run. Repeating the pass gives work scheduled by one pass a chance to run in the next.
void processEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(Embedding, MonitorDpiForAnyHandleBeforeAnyController) {
  ASSERT_EQ(EmbeddingEngine::current(), nullptr) << "no controller yet";
  // The runner passes the system's monitor handles; here they must never be read through.
  int notAScreen = 0;
  // A null handle, a made-up number and a valid pointer to something that is no screen must all
  // give the same answer, so the result cannot depend on the handle. 96 dots per inch is the value
  // at 100 % scale.
  for (void* monitor : {static_cast<void*>(nullptr), reinterpret_cast<void*>(std::uintptr_t{0x10001}),
                        static_cast<void*>(&notAScreen)})
    EXPECT_EQ(quvrelGetDpiForMonitor(monitor), 96u) << monitor << ": the offscreen primary screen is at 100 %";
}

TEST(Embedding, DestroyingTheControllerPutsEveryAcceptedWriteOnDisk) {
  // The journal and the preferences are declared before the controller is created, so both still
  // exist while its destruction writes them out.
  Journal journal(test::freshDir(QStringLiteral("flush-logs")));
  ScopedJournal scopedJournal(journal);
  AppPreferences preferences(test::freshDir(QStringLiteral("flush-settings")));
  AppPreferences::setInstance(&preferences);
  ProjectFixture fixture;
  QuvrelViewController* controller = quvrelViewControllerCreate(320, 200, &fixture.project);
  ASSERT_NE(controller, nullptr);

  // Enough writes that the worker threads are still busy with them when the controller goes.
  constexpr int kLines = 300;
  for (int i = 0; i < kLines; ++i) journal.info(QStringLiteral("test"), QStringLiteral("line %1").arg(i));
  // Each update replaces the same setting, so only the last value, "/projects/49", has to be found
  // in the file; the values in between are not checked.
  for (int i = 0; i < 50; ++i) preferences.update({.projectFolder = QStringLiteral("/projects/%1").arg(i)});
  // Without ever running the event loop, as the Win32 runner does.
  quvrelViewControllerDestroy(controller);

  // The files are read straight after the destroy call, with no waiting or event processing, so
  // the writes must be finished by the time that call returns.
  QFile log(journal.filePath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains(QStringLiteral("line %1\n").arg(kLines - 1).toUtf8()));
  QFile settings(preferences.filePath());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("/projects/49"));
  AppPreferences::setInstance(nullptr);
}

TEST(Embedding, StartsTheApplicationInTheViewWithItsArgumentsUntouched) {
  // Each argument is one that careless handling would change: "\xc3\xa9" is the UTF-8 form of é,
  // the empty string could be dropped, and "-platform" is an option Qt itself would consume from a
  // command line.
  ProjectFixture fixture({"a", "\xc3\xa9", "", "-platform"});
  QuvrelViewController* controller = quvrelViewControllerCreate(640, 480, &fixture.project);
  ASSERT_NE(controller, nullptr);
  EmbeddingEngine* engine = engineOf(controller);
  MainWindow* view = viewOf(controller);
  ASSERT_NE(engine, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(engine->entrypointArguments(),
            (QStringList{QStringLiteral("a"), QStringLiteral("\u00e9"), QString(), QStringLiteral("-platform")}));
  // The fixture gives the relative path "data/libapp.so"; the slash in front of "data" in the
  // expected ending shows that the engine has resolved it against a folder.
  EXPECT_TRUE(engine->project().applicationLibraryPath.endsWith(QStringLiteral("/data/libapp.so")));
  EXPECT_NE(view->rootScreen(), nullptr) << "the application's entry point mounted its root screen";
  EXPECT_EQ(view->size(), QSize(640, 480));
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(EmbeddingEngine::current(), engine);
  quvrelViewControllerDestroy(controller);
  EXPECT_EQ(EmbeddingEngine::current(), nullptr);
}

TEST(Embedding, RefusesProjectsItCannotStart) {
  ProjectFixture missing({}, "data/no-such-library.so");
  ProjectFixture good;
  // Each case breaks one thing only. The last uses a project that is otherwise good, so its width
  // of 0 is the sole reason for the refusal.
  struct Case {
    const char* name;
    const QuvrelProject* project;
    int width;
    int height;
  } cases[] = {
      {"missing application library", &missing.project, 640, 480},
      {"no project", nullptr, 640, 480},
      {"empty client area", &good.project, 0, 480},
  };
  for (const Case& c : cases) {
    // Capturing afresh for each case lets the whole error output be compared, so a missing
    // message, a repeated one or any extra line fails the test.
    testing::internal::CaptureStderr();
    EXPECT_EQ(quvrelViewControllerCreate(c.width, c.height, c.project), nullptr) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to create view controller.\n") << c.name;
  }
}

TEST(Embedding, NextFrameCallbackRunsOnceAfterAFrameEvenWhileHidden) {
  ProjectFixture fixture;
  QuvrelViewController* controller = quvrelViewControllerCreate(320, 200, &fixture.project);
  ASSERT_NE(controller, nullptr);
  QuvrelEngine* engine = quvrelViewControllerGetEngine(controller);
  int first = 0;
  int second = 0;
  auto count = [](void* counter) { ++*static_cast<int*>(counter); };
  quvrelEngineSetNextFrameCallback(engine, count, &first);
  // The engine has one slot for this callback, so the second call replaces the first instead of
  // queueing behind it.
  quvrelEngineSetNextFrameCallback(engine, count, &second);
  processEvents();
  EXPECT_EQ(second, 0) << "nothing before a frame";

  // The redraw happens within this call, but the callback is left for the event loop, which is why
  // the counter moves only after processEvents().
  quvrelViewControllerForceRedraw(controller);
  EXPECT_EQ(second, 0) << "not inside the frame itself";
  processEvents();
  EXPECT_EQ(first, 0) << "a replaced callback never runs";
  EXPECT_EQ(second, 1);
  // Exactly one frame also shows that pumping events draws nothing by itself while the view is
  // hidden.
  EXPECT_EQ(engineOf(controller)->framesDrawn(), 1);

  quvrelViewControllerForceRedraw(controller);
  processEvents();
  EXPECT_EQ(second, 1) << "dropped after running";
  EXPECT_EQ(engineOf(controller)->framesDrawn(), 2);
  quvrelViewControllerDestroy(controller);
}

TEST(Embedding, PluginsRegisterOnceEachInTheirOrder) {
  ProjectFixture fixture;
  QuvrelViewController* controller = quvrelViewControllerCreate(320, 200, &fixture.project);
  ASSERT_NE(controller, nullptr);
  QuvrelEngine* engine = quvrelViewControllerGetEngine(controller);
  QuvrelPluginRegistrar* drop = quvrelEngineGetPluginRegistrar(engine, "FileDropPlugin");
  EXPECT_EQ(quvrelEngineGetPluginRegistrar(engine, "FileDropPlugin"), drop);
  EXPECT_NE(quvrelEngineGetPluginRegistrar(engine, "WindowManagerPlugin"), drop);

  // The registrars were requested with the file drop plugin first, but registration starts with
  // the window manager. The expected list therefore proves that the order of registering counts,
  // and that a repeated or null registrar adds no entry.
  quvrelWindowManagerPluginRegister(quvrelEngineGetPluginRegistrar(engine, "WindowManagerPlugin"));
  quvrelFileDropPluginRegister(drop);
  quvrelFileDropPluginRegister(drop);
  quvrelFileDropPluginRegister(nullptr);
  EXPECT_EQ(engineOf(controller)->registeredPlugins(),
            (QStringList{QStringLiteral("WindowManagerPlugin"), QStringLiteral("FileDropPlugin")}));
  quvrelViewControllerDestroy(controller);
}

TEST(Embedding, HostWindowHoldsTheViewAndShowsMaximised) {
  QuvrelHostWindow* window = quvrelHostWindowCreate("quvrel", 10, 10, 1280, 720);
  HostWindow* host = hostOf(window);
  EXPECT_EQ(host->windowTitle(), QStringLiteral("quvrel"));
  EXPECT_EQ(host->geometry(), QRect(10, 10, 1280, 720));
  EXPECT_FALSE(host->isVisible());

  ProjectFixture fixture;
  QuvrelViewController* controller = quvrelViewControllerCreate(1280, 720, &fixture.project);
  ASSERT_NE(controller, nullptr);
  quvrelHostWindowSetContent(window, quvrelViewControllerGetView(controller));
  MainWindow* view = viewOf(controller);
  EXPECT_EQ(view->parentWidget(), host);

  quvrelHostWindowShowMaximized(window);
  processEvents();
  EXPECT_TRUE(host->isVisible());
  EXPECT_TRUE(host->isMaximized());
  EXPECT_EQ(view->geometry(), host->rect()) << "the view fills the window";
  // The view must follow later size changes too, not just take the window's size when it is first
  // shown.
  host->resize(900, 600);
  processEvents();
  EXPECT_EQ(view->geometry(), host->rect());

  // Either may go first without the other going twice.
  quvrelViewControllerDestroy(controller);
  // The controller goes first here, and the null content shows that the window no longer points at
  // the view when it is destroyed in turn.
  EXPECT_EQ(host->content(), nullptr);
  quvrelHostWindowDestroy(window);
}

TEST(Embedding, ClosingEndsTheLoopWithZeroOnlyWithQuitOnClose) {
  for (const bool quitOnClose : {true, false}) {
    QuvrelHostWindow* window = quvrelHostWindowCreate("quvrel", 10, 10, 400, 300);
    quvrelHostWindowSetQuitOnClose(window, quitOnClose);
    quvrelHostWindowShowMaximized(window);
    // The close is queued before the loop starts, so it runs as soon as quvrelRunEventLoop()
    // begins handling events.
    QTimer::singleShot(0, [window] { hostOf(window)->close(); });
    // Without quit-on-close the loop runs on until something else ends it.
    QTimer stop;
    // Ends the loop after 200 ms with code 7, which cannot be mistaken for the 0 of a normal quit.
    // When the close ends the loop first, the timer is destroyed with this round and cannot stop
    // the next one.
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    stop.start(200);
    EXPECT_EQ(quvrelRunEventLoop(), quitOnClose ? 0 : 7) << "quit on close " << quitOnClose;
    EXPECT_FALSE(hostOf(window)->isVisible());
    quvrelHostWindowDestroy(window);
  }
}

TEST(Embedding, TheRunnersCloseIsHeldWhileTheApplicationAsksAndPassesOnceItExits) {
  ProjectFixture fixture;
  QuvrelViewController* controller = quvrelViewControllerCreate(640, 480, &fixture.project);
  ASSERT_NE(controller, nullptr);
  viewOf(controller)->show();
  processEvents();
  // The Win32 numbers of the close and paint messages, written out because no Windows header is
  // included here.
  constexpr uint32_t kClose = 0x0010;
  constexpr uint32_t kPaint = 0x000F;
  auto* window = reinterpret_cast<QuvrelNativeWindow>(std::uintptr_t{0x1234});
  // Starts at -1 so that the 0 expected after the held close proves that the handler wrote it. A
  // return of 1 means the message was dealt with, and 0 leaves it to the runner.
  intptr_t result = -1;
  EXPECT_EQ(quvrelViewControllerHandleTopLevelMessage(controller, window, kPaint, 0, 0, &result), 0)
      << "other messages are the runner's";
  // The application's quit flow holds the close (it asks first); the runner must not destroy.
  EXPECT_EQ(quvrelViewControllerHandleTopLevelMessage(controller, window, kClose, 0, 0, &result), 1);
  EXPECT_EQ(result, 0);
  processEvents();
  // Once the application has decided to end, the same close passes to the runner.
  setApplicationExiting(true);
  EXPECT_EQ(quvrelViewControllerHandleTopLevelMessage(controller, window, kClose, 0, 0, &result), 0);
  // The exiting flag and the runner's window closer are set through free functions, not on the
  // controller, so they are put back by hand to keep this test from affecting later ones.
  setApplicationExiting(false);
  setRunnerWindowCloser({});
  quvrelViewControllerDestroy(controller);
}
