#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "application_project.h"
#include "engine_window.h"
#include "standin_embedding.h"

namespace {

// Empties this thread's queue and returns as soon as nothing is waiting, so it cannot block as
// GetMessage would. Frames are drawn only while it runs, which lets a test look at the window
// before and after the first one.
void pumpMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

HWND childOf(HWND window) { return ::GetWindow(window, GW_CHILD); }

SIZE sizeOf(const RECT& rect) { return SIZE{rect.right - rect.left, rect.bottom - rect.top}; }

RECT windowRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

RECT clientRect(HWND window) {
  RECT rect{};
  ::GetClientRect(window, &rect);
  return rect;
}

// The point is in screen coordinates, as WM_NCHITTEST expects. Going through SHORT keeps the sign
// of a negative coordinate, which occurs when a maximised window starts left of or above the
// monitor. The message is sent, not posted, so the window's answer is the return value.
LRESULT hitTest(HWND window, LONG x, LONG y) {
  return ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<SHORT>(x), static_cast<SHORT>(y)));
}

class EngineWindowTest : public ::testing::Test {
 protected:
  // Without these resets a forced failure, a consumed message or a title bar height would carry
  // over into the next test, even when this one stopped early on an ASSERT.
  void TearDown() override {
    standinSetFailure(nullptr);
    standinConsumeTopLevelMessage(0, 0);
    standinSetCaptionHeight(0);
  }
  // A fixture member is destroyed after the test body's locals, so the project outlives the
  // windows built from it.
  ApplicationProject project{"data"};
};

}  // namespace

TEST_F(EngineWindowTest, HostsTheViewAndShowsMaximisedAfterTheFirstFrame) {
  EngineWindow window(project);
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {1280, 720}));
  QuvrelViewController* controller = standinLastController();
  ASSERT_NE(controller, nullptr);
  QuvrelEngine* engine = quvrelViewControllerGetEngine(controller);

  // Read while the window is still hidden and not yet maximised: the controller must have been
  // created with this size in physical pixels, not with the logical 1280 by 720.
  const RECT client = window.getClientArea();
  EXPECT_EQ(standinControllerWidth(controller), client.right - client.left) << "physical client width";
  EXPECT_EQ(standinControllerHeight(controller), client.bottom - client.top);
  // The names come back as one joined string, so the comparison fixes the order of registration as
  // well as the set.
  EXPECT_STREQ(standinRegisteredPlugins(engine), "FileDropPlugin,FileSelectorPlugin,ScreenInfoPlugin,WindowManagerPlugin");

  HWND view = static_cast<HWND>(quvrelViewGetNativeWindow(quvrelViewControllerGetView(controller)));
  EXPECT_EQ(childOf(window.getHandle()), view);
  EXPECT_EQ(::GetParent(view), window.getHandle());
  EXPECT_FALSE(::IsWindowVisible(window.getHandle())) << "hidden until the first frame";

  pumpMessages();
  EXPECT_EQ(standinFramesDrawn(engine), 1) << "the runner asks for a frame at once";
  EXPECT_TRUE(::IsWindowVisible(window.getHandle()));
  EXPECT_TRUE(::IsZoomed(window.getHandle()));
  RECT viewRect{};
  ::GetClientRect(view, &viewRect);
  // Read again because maximising has changed the client area since the first reading. The view's
  // client rectangle starts at 0,0, so right and bottom are its width and height.
  const RECT maximised = window.getClientArea();
  EXPECT_EQ(viewRect.right, maximised.right);
  EXPECT_EQ(viewRect.bottom, maximised.bottom);

  // The callback is one-shot: a later frame does not show the window again.
  ::ShowWindow(window.getHandle(), SW_HIDE);
  // The window was hidden just before, so if the first-frame callback ran again for this second
  // frame the visibility check below would catch it.
  quvrelViewControllerForceRedraw(controller);
  pumpMessages();
  EXPECT_EQ(standinFramesDrawn(engine), 2);
  EXPECT_FALSE(::IsWindowVisible(window.getHandle()));
}

TEST_F(EngineWindowTest, FailsWhenTheEmbeddingGivesNoControllerEngineOrView) {
  for (const char* failure : {"controller", "engine", "view"}) {
    // The failure has to be set before create, which is where the controller, the engine and the
    // view are obtained.
    standinSetFailure(failure);
    EngineWindow window(project);
    EXPECT_FALSE(window.create(L"quvrel", {10, 10}, {1280, 720})) << failure;
    // The handle is still used after the failed create: the native window may exist, but no view
    // may have been put into it.
    EXPECT_EQ(childOf(window.getHandle()), nullptr) << failure;
    pumpMessages();
    EXPECT_FALSE(::IsWindowVisible(window.getHandle())) << failure << ": nothing is shown";
  }
}

TEST_F(EngineWindowTest, ReleasesTheControllerWhenTheWindowOrTheObjectGoes) {
  // The count runs on for the whole process, so the test compares with its value at the start and
  // not with fixed numbers.
  const int before = standinReleasedControllers();
  {
    EngineWindow window(project);
    ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {640, 480}));
    ::DestroyWindow(window.getHandle());
    EXPECT_EQ(standinReleasedControllers(), before + 1) << "released on WM_DESTROY";
  }
  EXPECT_EQ(standinReleasedControllers(), before + 1) << "and only once";
  {
    // Nothing destroys this window by hand, so the release counted after the block must come from
    // the destructor.
    EngineWindow window(project);
    ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {640, 480}));
  }
  EXPECT_EQ(standinReleasedControllers(), before + 2) << "released with the object";
}

TEST_F(EngineWindowTest, OffersMessagesToTheEngineFirst) {
  EngineWindow window(project);
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {640, 480}));
  QuvrelEngine* engine = quvrelViewControllerGetEngine(standinLastController());
  HWND handle = window.getHandle();

  RECT before{};
  ::GetWindowRect(handle, &before);
  // 640 by 480 logical pixels are 960 by 720 at 144 DPI, so a window that obeyed this 300 by 300
  // suggestion would visibly change size.
  RECT suggested{0, 0, 300, 300};
  // The engine will claim this message and answer 42. Getting 42 back from SendMessageW shows that
  // its answer is returned unchanged.
  standinConsumeTopLevelMessage(WM_DPICHANGED, 42);
  EXPECT_EQ(::SendMessageW(handle, WM_DPICHANGED, 0, reinterpret_cast<LPARAM>(&suggested)), 42);
  RECT after{};
  ::GetWindowRect(handle, &after);
  EXPECT_TRUE(::EqualRect(&before, &after)) << "a consumed message goes no further";

  // Ends the claim, so the same WM_DPICHANGED sent again below takes the window's own path and the
  // suggested rectangle is applied.
  standinConsumeTopLevelMessage(0, 0);
  ::SendMessageW(handle, WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(standinFontReloads(engine), 1);
  ::SendMessageW(handle, WM_DPICHANGED, 0, reinterpret_cast<LPARAM>(&suggested));
  ::GetWindowRect(handle, &after);
  EXPECT_EQ(after.right - after.left, 300) << "not consumed: the window handles it";
}

TEST(ApplicationProject, PathsComeFromTheDataFolder) {
  ApplicationProject project("data");
  // The second argument is one accented letter in UTF-8 and the third is empty. Both must come
  // through unchanged, and the empty one still counts towards the three.
  project.setEntrypointArguments({"a", "\xc3\xa9", ""});
  // Declared in the test so that the argument array stays alive while the description's pointers
  // are read.
  std::vector<const char*> argv;
  const QuvrelProject described = project.describe(argv);
  EXPECT_STREQ(described.assetsPath, "data\\assets");
  EXPECT_STREQ(described.unicodeDataPath, "data\\icudtl.dat");
  EXPECT_STREQ(described.applicationLibraryPath, "data\\app.so");
  ASSERT_EQ(described.entrypointArgc, 3u);
  EXPECT_STREQ(described.entrypointArgv[1], "\xc3\xa9");
  EXPECT_STREQ(described.entrypointArgv[2], "");
}

// The runner's half of the application's window adjustments: what the stand-in embedding asks
// through the window host reaches the window, and the system's frame messages are answered from it.
TEST_F(EngineWindowTest, AnswersTheFrameMessagesWithWhatTheApplicationAsked) {
  EngineWindow window(project);
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {640, 480}));
  HWND handle = window.getHandle();
  // The host is a table of functions with a context pointer, which has to be handed back as the
  // first argument of every call.
  const QuvrelWindowHost* host = standinWindowHost(standinLastController());
  ASSERT_NE(host, nullptr) << "the runner hands its window to the application";

  // 900 by 600 logical pixels at 144 DPI. The window, created at 960 by 720, grows at once.
  host->setMinimumSize(host->context, 900, 600);
  // Starts zeroed, so the minimum must be filled in by the window's answer: 900 * 1.5 = 1350 and
  // 600 * 1.5 = 900.
  MINMAXINFO limits{};
  ::SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 1350);
  EXPECT_EQ(limits.ptMinTrackSize.y, 900);
  EXPECT_EQ(sizeOf(windowRect(handle)).cx, 1350);
  EXPECT_EQ(sizeOf(windowRect(handle)).cy, 900);
  ::SetWindowPos(handle, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(sizeOf(windowRect(handle)).cx, 1350) << "never smaller than the minimum";

  // The application's own title bar: the system's frame goes and the view fills the whole window.
  ASSERT_LT(sizeOf(clientRect(handle)).cy, sizeOf(windowRect(handle)).cy) << "the system's frame at first";
  host->setFrameless(host->context, 1);
  // With no system frame left there is no area outside the client, so both rectangles have the
  // same size.
  EXPECT_EQ(sizeOf(clientRect(handle)).cx, sizeOf(windowRect(handle)).cx);
  EXPECT_EQ(sizeOf(clientRect(handle)).cy, sizeOf(windowRect(handle)).cy);
  HWND view = childOf(handle);
  EXPECT_EQ(sizeOf(clientRect(view)).cx, sizeOf(clientRect(handle)).cx);
  EXPECT_EQ(sizeOf(clientRect(view)).cy, sizeOf(clientRect(handle)).cy);

  // Resize edges all round, the stand-in's title bar (its top 40 pixels) drags, the rest is the view's.
  standinSetCaptionHeight(40);
  // Taken after the minimum size and the frameless change, since both alter the rectangle from
  // which the test points are derived.
  const RECT r = windowRect(handle);
  const int border = ApplicationFrame::resizeBorder(handle);
  ASSERT_GT(border, 1);
  // The drag case below lies at border + 10 and must fall inside the 40 pixel title bar; on a
  // system with a wider border the test stops here with a clear reason.
  ASSERT_LT(border + 10, 40);
  const LONG midX = (r.left + r.right) / 2;
  const LONG midY = (r.top + r.bottom) / 2;
  // The points sit on both sides of each boundary. With a border of 8, left + 7 is the last pixel
  // that resizes and left + 8 already belongs to the view. Right and bottom are exclusive, so the
  // last pixel is right - 1 and the right edge begins at right - border. The point at top + 60 is
  // past the 40 pixels that drag.
  struct Case {
    const char* name;
    LONG x, y;
    LRESULT expected;
  } cases[] = {
      {"top left corner", r.left, r.top, HTTOPLEFT},
      {"top right corner", r.right - 1, r.top, HTTOPRIGHT},
      {"bottom left corner", r.left, r.bottom - 1, HTBOTTOMLEFT},
      {"bottom right corner", r.right - 1, r.bottom - 1, HTBOTTOMRIGHT},
      {"left edge", r.left + border - 1, midY, HTLEFT},
      {"right edge", r.right - border, midY, HTRIGHT},
      {"top edge", midX, r.top + border - 1, HTTOP},
      {"bottom edge", midX, r.bottom - border, HTBOTTOM},
      {"title bar drag area", midX, r.top + border + 10, HTCAPTION},
      {"just inside the left edge", r.left + border, midY, HTCLIENT},
      {"below the title bar", midX, r.top + 60, HTCLIENT},
  };
  for (const Case& c : cases) EXPECT_EQ(hitTest(handle, c.x, c.y), c.expected) << c.name;

  // Maximised: no resize edges, and the view stays on the monitor although the window's sizing
  // frame lies beyond its edges.
  host->perform(host->context, QUVREL_WINDOW_MAXIMIZE);
  ASSERT_TRUE(::IsZoomed(handle));
  const RECT maximised = windowRect(handle);
  // The maximised rectangle begins outside the monitor, so the points are moved in by more than
  // the border to land on the visible part.
  EXPECT_EQ(hitTest(handle, maximised.left + border + 1, (maximised.top + maximised.bottom) / 2), HTCLIENT);
  EXPECT_EQ(hitTest(handle, (maximised.left + maximised.right) / 2, maximised.top + border + 1), HTCAPTION);
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is filled in first.
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &monitor);
  // Mapping two points converts both corners of the client rectangle to screen coordinates, the
  // ones the work area is given in.
  RECT onScreen = clientRect(handle);
  ::MapWindowPoints(handle, nullptr, reinterpret_cast<POINT*>(&onScreen), 2);
  EXPECT_TRUE(::EqualRect(&onScreen, &monitor.rcWork))
      << "client " << onScreen.left << "," << onScreen.top << "," << onScreen.right << "," << onScreen.bottom
      << " work area " << monitor.rcWork.left << "," << monitor.rcWork.top << "," << monitor.rcWork.right << ","
      << monitor.rcWork.bottom;

  // In full screen the whole monitor is the view's: no edges, no drag area.
  host->perform(host->context, QUVREL_WINDOW_ENTER_FULL_SCREEN);
  // In the normal state a window's top left pixel resizes and a point 20 pixels down drags; here
  // both must go to the view.
  EXPECT_EQ(hitTest(handle, monitor.rcMonitor.left, monitor.rcMonitor.top), HTCLIENT);
  EXPECT_EQ(hitTest(handle, midX, monitor.rcMonitor.top + 20), HTCLIENT);
}

TEST_F(EngineWindowTest, PerformsWhatTheApplicationAsksOfTheWindow) {
  EngineWindow window(project);
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {640, 480}));
  HWND handle = window.getHandle();
  const QuvrelWindowHost* host = standinWindowHost(standinLastController());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->state(host->context), 0u) << "created hidden";
  pumpMessages();
  EXPECT_EQ(host->state(host->context), QUVREL_WINDOW_VISIBLE | QUVREL_WINDOW_MAXIMIZED) << "shown on the first frame";

  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &monitor);
  constexpr unsigned kVisible = QUVREL_WINDOW_VISIBLE;
  // The steps form one sequence: each starts in the state the previous one left. Restoring after
  // the minimise must therefore give a maximised window, and only the second restore gives a
  // normal one.
  struct Step {
    const char* name;
    QuvrelWindowAction action;
    unsigned state;
  } steps[] = {
      {"minimise", QUVREL_WINDOW_MINIMIZE, kVisible | QUVREL_WINDOW_MINIMIZED},
      {"restore from minimised: maximised again", QUVREL_WINDOW_RESTORE, kVisible | QUVREL_WINDOW_MAXIMIZED},
      {"restore from maximised", QUVREL_WINDOW_RESTORE, kVisible},
      {"show keeps the placement", QUVREL_WINDOW_SHOW, kVisible},
      {"maximise", QUVREL_WINDOW_MAXIMIZE, kVisible | QUVREL_WINDOW_MAXIMIZED},
      {"restore", QUVREL_WINDOW_RESTORE, kVisible},
      {"enter full screen", QUVREL_WINDOW_ENTER_FULL_SCREEN, kVisible | QUVREL_WINDOW_FULL_SCREEN},
      {"enter full screen twice", QUVREL_WINDOW_ENTER_FULL_SCREEN, kVisible | QUVREL_WINDOW_FULL_SCREEN},
      {"leave full screen", QUVREL_WINDOW_LEAVE_FULL_SCREEN, kVisible},
      {"leave full screen twice", QUVREL_WINDOW_LEAVE_FULL_SCREEN, kVisible},
  };
  RECT beforeFullScreen{};
  for (const Step& step : steps) {
    // Remembered only on the way into full screen. Taking it again at the repeated step would
    // store the monitor's rectangle, and the comparison after the loop would fail.
    if (step.action == QUVREL_WINDOW_ENTER_FULL_SCREEN && !(host->state(host->context) & QUVREL_WINDOW_FULL_SCREEN))
      beforeFullScreen = windowRect(handle);
    host->perform(host->context, step.action);
    // Lets messages posted by the change be handled before the state is read.
    pumpMessages();
    EXPECT_EQ(host->state(host->context), step.state) << step.name;
    if (step.action == QUVREL_WINDOW_ENTER_FULL_SCREEN) {
      const RECT full = windowRect(handle);
      EXPECT_TRUE(::EqualRect(&full, &monitor.rcMonitor)) << step.name << ": the whole monitor";
      // WS_CAPTION is made of two style bits, and zero means that neither is left.
      EXPECT_EQ(::GetWindowLongW(handle, GWL_STYLE) & WS_CAPTION, 0) << step.name;
    }
  }
  // Read after leaving full screen twice, so it also shows that the second leave did not move the
  // window.
  const RECT back = windowRect(handle);
  EXPECT_TRUE(::EqualRect(&back, &beforeFullScreen)) << "back where it was before full screen";
  EXPECT_EQ(::GetWindowLongW(handle, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);

  ::SetFocus(nullptr);
  // The focus was cleared just before, so it cannot be left over from an earlier step.
  host->perform(host->context, QUVREL_WINDOW_FOCUS);
  EXPECT_EQ(::GetFocus(), childOf(handle)) << "the view takes the keyboard";

  // A move starts as a press on a title bar would start it: with the system's move command.
  pumpMessages();
  host->perform(host->context, QUVREL_WINDOW_START_MOVE);
  MSG move{};
  // The command is expected in the queue, so it was posted and not sent. Removing it here without
  // dispatching it keeps the system's modal move loop from starting and holding up the test.
  ASSERT_TRUE(::PeekMessageW(&move, handle, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
  EXPECT_EQ(move.wParam, static_cast<WPARAM>(SC_MOVE | HTCAPTION));
}

TEST_F(EngineWindowTest, TheApplicationsRequestsStopWithTheWindow) {
  EngineWindow window(project);
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {640, 480}));
  // Copied by value before the window is destroyed, so the later calls do not read the table
  // through a pointer obtained from the controller.
  const QuvrelWindowHost host = *standinWindowHost(standinLastController());
  ::DestroyWindow(window.getHandle());
  // The controller is gone with the window; a request that still arrives finds no window to act on.
  EXPECT_EQ(host.state(host.context), 0u);
  // Neither request may bring a window back: the state is zero before and after them.
  host.perform(host.context, QUVREL_WINDOW_MAXIMIZE);
  host.setMinimumSize(host.context, 900, 600);
  EXPECT_EQ(host.state(host.context), 0u);
}
