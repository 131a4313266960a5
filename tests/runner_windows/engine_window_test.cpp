#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "application_project.h"
#include "engine_window.h"
#include "standin_embedding.h"

namespace {

void pumpMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

HWND childOf(HWND window) { return ::GetWindow(window, GW_CHILD); }

class EngineWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    standinSetFailure(nullptr);
    standinConsumeTopLevelMessage(0, 0);
  }
  ApplicationProject project{"data"};
};

}  // namespace

TEST_F(EngineWindowTest, HostsTheViewAndShowsMaximisedAfterTheFirstFrame) {
  EngineWindow window(project);
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {1280, 720}));
  QuvrelViewController* controller = standinLastController();
  ASSERT_NE(controller, nullptr);
  QuvrelEngine* engine = quvrelViewControllerGetEngine(controller);

  const RECT client = window.getClientArea();
  EXPECT_EQ(standinControllerWidth(controller), client.right - client.left) << "physical client width";
  EXPECT_EQ(standinControllerHeight(controller), client.bottom - client.top);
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
  const RECT maximised = window.getClientArea();
  EXPECT_EQ(viewRect.right, maximised.right);
  EXPECT_EQ(viewRect.bottom, maximised.bottom);

  // The callback is one-shot: a later frame does not show the window again.
  ::ShowWindow(window.getHandle(), SW_HIDE);
  quvrelViewControllerForceRedraw(controller);
  pumpMessages();
  EXPECT_EQ(standinFramesDrawn(engine), 2);
  EXPECT_FALSE(::IsWindowVisible(window.getHandle()));
}

TEST_F(EngineWindowTest, FailsWhenTheEmbeddingGivesNoControllerEngineOrView) {
  for (const char* failure : {"controller", "engine", "view"}) {
    standinSetFailure(failure);
    EngineWindow window(project);
    EXPECT_FALSE(window.create(L"quvrel", {10, 10}, {1280, 720})) << failure;
    EXPECT_EQ(childOf(window.getHandle()), nullptr) << failure;
    pumpMessages();
    EXPECT_FALSE(::IsWindowVisible(window.getHandle())) << failure << ": nothing is shown";
  }
}

TEST_F(EngineWindowTest, ReleasesTheControllerWhenTheWindowOrTheObjectGoes) {
  const int before = standinReleasedControllers();
  {
    EngineWindow window(project);
    ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {640, 480}));
    ::DestroyWindow(window.getHandle());
    EXPECT_EQ(standinReleasedControllers(), before + 1) << "released on WM_DESTROY";
  }
  EXPECT_EQ(standinReleasedControllers(), before + 1) << "and only once";
  {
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
  RECT suggested{0, 0, 300, 300};
  standinConsumeTopLevelMessage(WM_DPICHANGED, 42);
  EXPECT_EQ(::SendMessageW(handle, WM_DPICHANGED, 0, reinterpret_cast<LPARAM>(&suggested)), 42);
  RECT after{};
  ::GetWindowRect(handle, &after);
  EXPECT_TRUE(::EqualRect(&before, &after)) << "a consumed message goes no further";

  standinConsumeTopLevelMessage(0, 0);
  ::SendMessageW(handle, WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(standinFontReloads(engine), 1);
  ::SendMessageW(handle, WM_DPICHANGED, 0, reinterpret_cast<LPARAM>(&suggested));
  ::GetWindowRect(handle, &after);
  EXPECT_EQ(after.right - after.left, 300) << "not consumed: the window handles it";
}

TEST(ApplicationProject, PathsComeFromTheDataFolder) {
  ApplicationProject project("data");
  project.setEntrypointArguments({"a", "\xc3\xa9", ""});
  std::vector<const char*> argv;
  const QuvrelProject described = project.describe(argv);
  EXPECT_STREQ(described.assetsPath, "data\\assets");
  EXPECT_STREQ(described.unicodeDataPath, "data\\icudtl.dat");
  EXPECT_STREQ(described.applicationLibraryPath, "data\\app.so");
  ASSERT_EQ(described.entrypointArgc, 3u);
  EXPECT_STREQ(described.entrypointArgv[1], "\xc3\xa9");
  EXPECT_STREQ(described.entrypointArgv[2], "");
}
