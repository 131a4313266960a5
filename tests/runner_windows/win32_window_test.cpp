/*
 * Checks the native window base class and the text conversion without an engine. A small subclass
 * supplies the hooks, so the tests can make creation fail, count destruction and embed a plain
 * child window. Most tests create a window, send it a message directly and read the result back
 * from the system; the theme tests first write the registry value that the window reads. The
 * expected sizes assume a session at 144 DPI, which one test asserts.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "embedding/embedding.h"
#include "utils.h"
#include "win32_window.h"

namespace {

// Holds width and height in place of right and bottom, so that expected values read like the
// arguments of create. Unlike RECT it can be compared with ==.
struct Rect {
  long left, top, width, height;
  bool operator==(const Rect&) const = default;
};

// Lets a failed comparison print both rectangles as position and size. GoogleTest finds it because
// it lives in the same namespace as Rect.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << "," << r.top << " " << r.width << "x" << r.height << ")";
}

Rect windowRect(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect clientRect(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A window whose hooks can be told to fail, with a plain child to embed.
class TestWindow : public Win32Window {
 public:
  bool failCreate = false;
  int destroyed = 0;

 protected:
  // Returning false here must make create fail as a whole, although the native window has been
  // made by then.
  bool onCreate() override { return !failCreate; }
  void onDestroy() override { ++destroyed; }
};

// A WS_CHILD window cannot be created without a parent, so a hidden popup holds it until
// setChildContent takes it over. It starts at 5 by 5 pixels, so filling the client area cannot
// happen by chance.
HWND makeChild() {
  HWND holder = ::CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  return ::CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, holder, nullptr, nullptr, nullptr);
}

// Takes messages off the queue until it finds WM_QUIT, dispatching the others on the way. On false
// the queue is empty and code has not been touched.
bool quitPosted(WPARAM* code) {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      *code = message.wParam;
      return true;
    }
    ::DispatchMessageW(&message);
  }
  return false;
}

bool classRegistered() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  // The class is looked up under the test program's own module, so a class of the same name
  // registered by another module does not count.
  return ::GetClassInfoExW(::GetModuleHandleW(nullptr), kWindowClassName, &info);
}

constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Sets (or with value null removes) "AppsUseLightTheme" for the length of a test.
class ThemeSetting {
 public:
  ThemeSetting() = default;
  // Runs even when a test body returns early on a failed ASSERT, so no test leaves its value
  // behind for the next.
  ~ThemeSetting() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme"); }
  void set(const DWORD* value) {
    if (value == nullptr) {
      ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme");
      return;
    }
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", REG_DWORD, value, sizeof(DWORD));
  }
  // Stores a value of the wrong type. The byte count includes the terminating null: for "0" it is
  // (1 + 1) * 2 = 4, the same as a DWORD, so only the type tells the two apart.
  void setText(const wchar_t* text) {
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", REG_SZ, text,
                      static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
  }
};

// What the runner asked of the desktop window manager: 0 nothing, 1 light, 2 dark.
int darkModeAsked(HWND window) {
  // GetPropW returns null for a property that was never set, which becomes 0.
  return static_cast<int>(reinterpret_cast<INT_PTR>(::GetPropW(window, L"QuvrelTest.DarkMode")));
}

}  // namespace

TEST(Utf8FromUtf16, ConvertsValidTextAndEmptiesInvalidText) {
  // One unpaired surrogate empties the whole result: the valid letters around it are not kept.
  struct Case {
    const char* name;
    const wchar_t* input;
    std::string expected;
  } cases[] = {
      {"null", nullptr, ""},
      {"empty", L"", ""},
      {"ascii", L"a", "a"},
      {"accent", L"\u00e9", "\xc3\xa9"},
      {"cjk", L"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
      {"surrogate pair", L"\xd83d\xde00", "\xf0\x9f\x98\x80"},
      {"lone high surrogate", L"\xd800", ""},
      {"lone low surrogate inside text", L"x\xdc00y", ""},
      {"pair in wrong order", L"\xde00\xd83d", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8FromUtf16(c.input), c.expected) << c.name;
}

TEST(Utf8FromUtf16, ReadsAtMostTheLongestSystemText) {
  // Longer text is cut at the limit and not rejected. Each x takes one byte in UTF-8, so the size
  // equals the number of characters read.
  const std::wstring longText(40000, L'x');
  EXPECT_EQ(utf8FromUtf16(longText.c_str()).size(), 32767u);
}

TEST(Win32Window, ScalesLogicalPixelsCuttingTowardsZero) {
  // The fractional cases show the cut: 10 * 1.25 = 12.5 and 7 * 1.75 = 12.25 both give 12.
  struct Case {
    int source;
    double scale;
    int expected;
  } cases[] = {
      {10, 1.0, 10}, {10, 1.5, 15}, {1280, 1.5, 1920}, {720, 1.5, 1080}, {10, 1.25, 12}, {1280, 1.25, 1600},
      {7, 1.75, 12}, {720, 2.0, 1440}, {0, 1.5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(scaleToDpi(c.source, c.scale), c.expected) << c.source << " at " << c.scale;
}

// The test session runs Wine at 144 DPI (LogPixels), so logical pixels are scaled by 1.5.
TEST(Win32Window, CreatesHiddenWindowScaledToMonitorDpi) {
  // A precondition, not the subject of the test: at another DPI the sizes below would be wrong for
  // reasons unrelated to the window.
  ASSERT_EQ(quvrelGetDpiForMonitor(::MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST)), 144u)
      << "the Wine session is expected to run at 144 DPI";
  TestWindow window;
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {1280, 720}));
  HWND handle = window.getHandle();
  EXPECT_EQ(windowRect(handle), (Rect{15, 15, 1920, 1080}));
  EXPECT_FALSE(::IsWindowVisible(handle));

  wchar_t className[64] = {};
  ::GetClassNameW(handle, className, 64);
  EXPECT_STREQ(className, L"RUNNER_WIN32_WINDOW");
  wchar_t title[64] = {};
  ::GetWindowTextW(handle, title, 64);
  EXPECT_STREQ(title, L"quvrel");
  EXPECT_EQ(::GetWindowLongW(handle, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_NE(::GetClassLongPtrW(handle, GCLP_HICON), 0) << "the class carries the program's icon 101";
  EXPECT_EQ(::GetClassLongPtrW(handle, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW), CS_HREDRAW | CS_VREDRAW);

  EXPECT_FALSE(window.show()) << "show reports the window was hidden before";
  EXPECT_TRUE(::IsWindowVisible(handle));
  EXPECT_TRUE(::IsZoomed(handle));
  EXPECT_TRUE(window.show());
}

TEST(Win32Window, FailingCreateHookFailsCreationAndRecreatingReplacesTheWindow) {
  TestWindow window;
  window.failCreate = true;
  EXPECT_FALSE(window.create(L"quvrel", {10, 10}, {320, 200}));
  HWND first = window.getHandle();
  ASSERT_NE(first, nullptr) << "the native window exists; the hook failed";

  window.failCreate = false;
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {320, 200}));
  EXPECT_FALSE(::IsWindow(first)) << "a second create destroys the first window";
  EXPECT_TRUE(::IsWindow(window.getHandle()));
}

TEST(Win32Window, ChildContentFillsTheClientAreaAndTakesTheFocus) {
  TestWindow window;
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {640, 480}));
  HWND child = makeChild();
  window.setChildContent(child);
  EXPECT_EQ(::GetParent(child), window.getHandle());
  EXPECT_EQ(clientRect(child), clientRect(window.getHandle()));

  // The window starts at 960 by 720 physical pixels, so these sizes make it shrink twice and then
  // grow; the child has to follow both ways.
  for (const SIZE size : {SIZE{800, 600}, SIZE{300, 200}, SIZE{1500, 900}}) {
    ::SetWindowPos(window.getHandle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(clientRect(child), clientRect(window.getHandle())) << size.cx << "x" << size.cy;
    // Equal sizes would not reveal a shifted child, so its origin is mapped into the parent as
    // well.
    POINT origin{0, 0};
    ::MapWindowPoints(child, window.getHandle(), &origin, 1);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
  }

  window.show();
  ::SetFocus(nullptr);
  ::SendMessageW(window.getHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
  // The focus was cleared first, so it can only have returned through the window's handling of
  // WM_ACTIVATE.
  EXPECT_EQ(::GetFocus(), child);
}

TEST(Win32Window, DpiChangeMovesToTheSuggestedRectangle) {
  TestWindow window;
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {640, 480}));
  // Already in physical pixels for the new DPI: the window must take it as it is and not scale it
  // again.
  RECT suggested{100, 50, 100 + 1280, 50 + 960};
  EXPECT_EQ(::SendMessageW(window.getHandle(), WM_DPICHANGED, MAKEWPARAM(192, 192),
                           reinterpret_cast<LPARAM>(&suggested)),
            0);
  EXPECT_EQ(windowRect(window.getHandle()), (Rect{100, 50, 1280, 960}));
  EXPECT_FALSE(::IsWindowVisible(window.getHandle())) << "moving does not show or activate";
}

TEST(Win32Window, DestroyingPostsQuitOnlyWithQuitOnClose) {
  for (const bool quitOnClose : {false, true}) {
    WPARAM code = 99;
    // Empties the queue before each round, so that a quit message found later belongs to this
    // window. The starting code of 99 shows whether a real code was written.
    ASSERT_FALSE(quitPosted(&code));
    TestWindow window;
    ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {320, 200}));
    window.setQuitOnClose(quitOnClose);
    HWND handle = window.getHandle();
    ::SendMessageW(handle, WM_CLOSE, 0, 0);
    // WM_CLOSE was sent and not posted, so the window is already gone here without any pumping.
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_EQ(window.getHandle(), nullptr);
    EXPECT_GE(window.destroyed, 1);
    EXPECT_EQ(quitPosted(&code), quitOnClose) << "quit on close " << quitOnClose;
    if (quitOnClose) {
      EXPECT_EQ(code, 0u);
    }
  }
}

TEST(Win32Window, ClassStaysRegisteredUntilTheLastWindowObjectGoes) {
  // Held by pointer so that the test decides when each object goes; the class must outlive the
  // first and vanish with the second.
  auto first = std::make_unique<TestWindow>();
  auto second = std::make_unique<TestWindow>();
  ASSERT_TRUE(first->create(L"one", {10, 10}, {320, 200}));
  ASSERT_TRUE(second->create(L"two", {20, 20}, {320, 200}));
  first.reset();
  EXPECT_TRUE(classRegistered());
  EXPECT_TRUE(::IsWindow(second->getHandle()));
  second.reset();
  EXPECT_FALSE(classRegistered());

  TestWindow again;
  EXPECT_TRUE(again.create(L"again", {10, 10}, {320, 200})) << "the class registers again";
}

TEST(Win32Window, TitleBarFollowsTheAppsThemeSetting) {
  const DWORD dark = 0;
  const DWORD light = 1;
  const DWORD other = 7;
  // Only zero means dark, and any other number means light. A value that is missing or not a
  // number leaves the title bar as the system draws it. When text is given, it is used in place of
  // value.
  struct Case {
    const char* name;
    const DWORD* value;
    const wchar_t* text;
    int expected;  // 0 left alone, 1 light, 2 dark
  } cases[] = {
      {"dark apps", &dark, nullptr, 2},
      {"light apps", &light, nullptr, 1},
      {"any other number is light", &other, nullptr, 1},
      {"missing value", nullptr, nullptr, 0},
      {"value of the wrong type", nullptr, L"0", 0},
  };
  for (const Case& c : cases) {
    // Written before the window is created, because the theme is read during creation. A fresh
    // object for each case removes the previous value.
    ThemeSetting setting;
    if (c.text != nullptr) setting.setText(c.text);
    else setting.set(c.value);
    TestWindow window;
    ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {320, 200}));
    EXPECT_EQ(darkModeAsked(window.getHandle()), c.expected) << c.name;
  }
}

TEST(Win32Window, ColourisationChangeAppliesTheNewTheme) {
  ThemeSetting setting;
  const DWORD dark = 0;
  const DWORD light = 1;
  setting.set(&dark);
  TestWindow window;
  ASSERT_TRUE(window.create(L"quvrel", {10, 10}, {320, 200}));
  ASSERT_EQ(darkModeAsked(window.getHandle()), 2);

  // Changes the registry only. The window must keep its dark title bar until the message below
  // tells it to read the setting again.
  setting.set(&light);
  EXPECT_EQ(darkModeAsked(window.getHandle()), 2) << "nothing changes before the system says so";
  ::SendMessageW(window.getHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  EXPECT_EQ(darkModeAsked(window.getHandle()), 1);
}
