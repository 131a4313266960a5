/*
 * Checks how the main window is prepared at start-up, by running the preparation against a fake
 * that logs its calls and against a real Qt window. The fake lets the tests compare the whole
 * sequence of requests as a list of strings. The readiness flag of the window controls, the
 * current window manager and the uncaught handler are shared by the process, so the tests set them
 * before use and detach what points to their own objects.
 */
#include <QWidget>

#include <gtest/gtest.h>

#include "base/async.h"
#include "base/errors.h"
#include "core/journal.h"
#include "core/window_manager.h"
#include "core_test_util.h"
#include "test_env.h"

using namespace quvrel;

namespace {

// Records every request and keeps a window state the requests change.
class FakeWindowManager : public WindowManager {
 public:
  bool fullScreen = false, maximized = false, minimized = false;
  bool failInit = false;
  QStringList calls;

  QCoro::Task<> ensureInitialized() override {
    calls << "init";
    // Thrown inside a coroutine, the panic is kept in the task and surfaces where the task is
    // awaited, as a failure of the real service would.
    if (failInit) throw EnginePanic("window service missing");
    co_return;
  }
  QCoro::Task<> waitUntilReadyToShow() override {
    calls << "ready";
    co_return;
  }
  QCoro::Task<> hideTitleBar() override {
    calls << "hideTitleBar";
    co_return;
  }
  // The state queries stay out of the log, so the expected lists hold requests alone.
  QCoro::Task<bool> isFullScreen() override { co_return fullScreen; }
  QCoro::Task<> setFullScreen(bool on) override {
    // The bool is formatted as a number, so the log reads "fullScreen 1" or "fullScreen 0".
    calls << QString("fullScreen %1").arg(on);
    fullScreen = on;
    co_return;
  }
  QCoro::Task<bool> isMaximized() override { co_return maximized; }
  QCoro::Task<> unmaximize() override {
    calls << "unmaximize";
    maximized = false;
    co_return;
  }
  QCoro::Task<bool> isMinimized() override { co_return minimized; }
  QCoro::Task<> restore() override {
    calls << "restore";
    minimized = false;
    co_return;
  }
  QCoro::Task<> setMinimumSize(QSize size, double ratio) override {
    calls << QString("minimum %1x%2 @%3").arg(size.width()).arg(size.height()).arg(ratio);
    co_return;
  }
  QCoro::Task<> maximize() override {
    calls << "maximize";
    maximized = true;
    co_return;
  }
  QCoro::Task<> show() override {
    calls << "show";
    co_return;
  }
  QCoro::Task<> focus() override {
    calls << "focus";
    co_return;
  }
  // A ratio that isn't whole shows up in the log as "@1.5", which proves that the window's own
  // ratio reaches setMinimumSize().
  double devicePixelRatio() const override { return 1.5; }
};

}  // namespace

TEST(WindowPreparation, AdjustsTheWindowInOrder) {
  struct Case {
    const char* name;
    bool fullScreen, maximized, minimized;
    QStringList calls;
  } cases[] = {
      {"plain", false, false, false,
       {"init", "ready", "hideTitleBar", "minimum 900x600 @1.5", "maximize", "show", "focus"}},
      {"started minimised by the system", false, false, true,
       {"init", "ready", "hideTitleBar", "restore", "minimum 900x600 @1.5", "maximize", "show", "focus"}},
      {"full screen and maximised", true, true, false,
       {"init", "ready", "hideTitleBar", "fullScreen 0", "unmaximize", "minimum 900x600 @1.5", "maximize", "show",
        "focus"}},
  };
  for (const Case& c : cases) {
    // An earlier case leaves the flag true; without this the last check of the loop would pass by
    // itself.
    setWindowControlsReady(false);
    FakeWindowManager fake;
    fake.fullScreen = c.fullScreen;
    fake.maximized = c.maximized;
    fake.minimized = c.minimized;
    QCoro::waitFor(prepareMainWindow(fake));
    EXPECT_EQ(fake.calls, c.calls) << c.name;
    EXPECT_TRUE(fake.maximized && !fake.minimized && !fake.fullScreen) << c.name;
    EXPECT_TRUE(windowControlsReady()) << c.name;
  }
}

TEST(WindowPreparation, AFailureStillMountsTheRootAndIsJournalled) {
  Journal journal(test::freshDir("window-fail"));
  ScopedJournal scoped(journal);
  // The handler looks the journal up when it is called, so the scoped journal has to be in place
  // by then.
  setUncaughtHandler([](std::exception_ptr e, const QString& source) {
    Journal::instance().log(e, source);
  });
  FakeWindowManager fake;
  fake.failInit = true;
  bool mounted = false;
  QCoro::waitFor(prepareAndMount(fake, [&] { mounted = true; }));
  setUncaughtHandler(nullptr);
  EXPECT_TRUE(mounted);
  // Entries are written in the background, so reading before the writes end could miss the one
  // expected here.
  journal.waitForPendingWrites();
  const auto entries = journal.readEntries().result();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].tag, "zone");
  EXPECT_EQ(entries[0].body, "EnginePanic(window service missing)");
}

TEST(WindowPreparation, FullScreenTogglesOnlyOnceControlsAreReady) {
  FakeWindowManager fake;
  setCurrentWindowManager(&fake);
  setWindowControlsReady(false);
  QCoro::waitFor(toggleFullScreen());
  EXPECT_TRUE(fake.calls.isEmpty());
  setWindowControlsReady(true);
  QCoro::waitFor(toggleFullScreen());
  // The second toggle reads the state left by the first, so the requests alternate: on, then off.
  QCoro::waitFor(toggleFullScreen());
  EXPECT_EQ(fake.calls, QStringList({"fullScreen 1", "fullScreen 0"}));
  // The manager is held by pointer and the fake dies with this scope.
  setCurrentWindowManager(nullptr);
}

TEST(WindowPreparation, QtWindowEndsMaximisedWithItsMinimumSize) {
  QWidget window;
  window.resize(400, 300);
  // Starting small and minimised makes the checks below depend on the preparation, not on the
  // window's initial state.
  window.showMinimized();
  QtWindowManager manager(&window);
  QCoro::waitFor(prepareMainWindow(manager));
  EXPECT_EQ(window.minimumSize(), QSize(900, 600));
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
}
