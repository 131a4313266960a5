/*
 * Creates the runner's native window and routes its messages to the object that owns it. create
 * passes the object along with the creation request; windowProc stores it in the window's user
 * data at WM_NCCREATE and sends later messages to the virtual messageHandler, until WM_NCDESTROY
 * clears the link. Teardown goes through destroy, which is re-entered from WM_DESTROY, so
 * onDestroy can run more than once for one window. A process-wide count of objects decides when
 * the shared window class is unregistered.
 */
#include "win32_window.h"

#include <dwmapi.h>

#include "embedding/embedding.h"
#include "resource.h"

// The header's extern declaration gives this constant external linkage; a namespace-scope const is
// otherwise local to its source file.
const wchar_t kWindowClassName[] = L"RUNNER_WIN32_WINDOW";

namespace {

// Older SDK headers lack the name of this attribute.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

constexpr const wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t kThemeValue[] = L"AppsUseLightTheme";

// Live Win32Window objects; the class is unregistered when the last one goes.
int gActiveWindowCount = 0;

using EnableNonClientDpiScalingFunction = BOOL WINAPI(HWND);

// Lets the title bar and borders scale with the monitor's DPI where the system can.
void enableFullDpiSupportIfAvailable(HWND window) {
  // Looked up at run time, so the program also starts where User32 lacks the function.
  HMODULE user32 = ::LoadLibraryA("User32.dll");
  if (user32 == nullptr) return;
  auto* enableNonClientDpiScaling = reinterpret_cast<EnableNonClientDpiScalingFunction*>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
  if (enableNonClientDpiScaling != nullptr) enableNonClientDpiScaling(window);
  ::FreeLibrary(user32);
}

// Registers the window class once and unregisters it when no window object is left.
class WindowClassRegistrar {
 public:
  static WindowClassRegistrar& instance() {
    static WindowClassRegistrar registrar;
    return registrar;
  }

  const wchar_t* getWindowClass() {
    if (!classRegistered_) {
      WNDCLASSW windowClass{};
      windowClass.style = CS_HREDRAW | CS_VREDRAW;
      windowClass.lpfnWndProc = windowProc;
      windowClass.hInstance = ::GetModuleHandleW(nullptr);
      windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
      windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
      windowClass.lpszClassName = kWindowClassName;
      ::RegisterClassW(&windowClass);
      classRegistered_ = true;
    }
    return kWindowClassName;
  }

  void unregisterWindowClass() {
    if (!classRegistered_) return;
    // The class cannot go while a window of it still exists (as during its WM_DESTROY); it stays
    // marked registered so that a later call removes it.
    if (::UnregisterClassW(kWindowClassName, ::GetModuleHandleW(nullptr)) ||
        ::GetLastError() == ERROR_CLASS_DOES_NOT_EXIST)
      classRegistered_ = false;
  }

 private:
  bool classRegistered_ = false;
};

// The count is of objects rather than native windows, so the class survives while an object
// without a window could still create one.
void unregisterClassWhenNoWindowLeft() {
  if (gActiveWindowCount == 0) WindowClassRegistrar::instance().unregisterWindowClass();
}

}  // namespace

int scaleToDpi(int source, double scaleFactor) { return static_cast<int>(source * scaleFactor); }

Win32Window::Win32Window() { ++gActiveWindowCount; }

// The count drops first so that destroy can already see zero and unregister the class. Virtual
// calls made from here reach only this class's versions, so a subclass must release its own
// resources in its destructor.
Win32Window::~Win32Window() {
  --gActiveWindowCount;
  destroy();
}

bool Win32Window::create(const std::wstring& title, const Point& origin, const Size& size) {
  // Lets create be called again on the same object: an earlier window goes first. The object
  // itself is counted, so the class stays registered.
  destroy();
  const wchar_t* windowClass = WindowClassRegistrar::instance().getWindowClass();

  const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
  HMONITOR monitor = ::MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
  // 96 DPI is scale 1. At 144 DPI the factor is 1.5, so a width of 1280 becomes 1920 and an origin
  // of 10 becomes 15.
  const double scaleFactor = quvrelGetDpiForMonitor(monitor) / 96.0;

  HWND window = ::CreateWindowW(windowClass, title.c_str(), WS_OVERLAPPEDWINDOW,
                                scaleToDpi(static_cast<int>(origin.x), scaleFactor),
                                scaleToDpi(static_cast<int>(origin.y), scaleFactor),
                                scaleToDpi(static_cast<int>(size.width), scaleFactor),
                                scaleToDpi(static_cast<int>(size.height), scaleFactor), nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), this);
  if (window == nullptr) return false;
  updateTheme(window);
  // The handle is already stored by WM_NCCREATE, so onCreate can use it. When onCreate fails, the
  // native window stays until destroy or the destructor removes it.
  return onCreate();
}

bool Win32Window::show() { return ::ShowWindow(windowHandle_, SW_SHOWMAXIMIZED); }

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    auto* createStruct = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(createStruct->lpCreateParams);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    enableFullDpiSupportIfAvailable(window);
    // Set here rather than after CreateWindowW returns, because messages such as WM_SIZE reach
    // messageHandler during creation and read the handle.
    self->windowHandle_ = window;
  } else if (Win32Window* self = Win32Window::getThisFromHandle(window)) {
    // The last message a window gets: nothing may reach the object through it afterwards.
    if (message == WM_NCDESTROY) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return self->messageHandler(window, message, wparam, lparam);
  }
  // Also takes WM_NCCREATE, which must return TRUE for creation to go on, and messages that arrive
  // before it, such as WM_GETMINMAXINFO.
  return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_DESTROY:
      // Cleared before destroy so that the nested call does not destroy the same window again.
      windowHandle_ = nullptr;
      destroy();
      if (quitOnClose_) ::PostQuitMessage(0);
      return 0;

    case WM_DPICHANGED: {
      auto* suggested = reinterpret_cast<RECT*>(lparam);
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }

    case WM_SIZE: {
      const RECT rect = getClientArea();
      if (childContent_ != nullptr)
        ::MoveWindow(childContent_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
      return 0;
    }

    case WM_ACTIVATE:
      if (childContent_ != nullptr) ::SetFocus(childContent_);
      return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
      updateTheme(window);
      return 0;
  }
  // The window's own handle: the stored one is already cleared for the messages after WM_DESTROY.
  return ::DefWindowProcW(window, message, wparam, lparam);
}

bool Win32Window::onCreate() { return true; }

void Win32Window::onDestroy() {}

void Win32Window::destroy() {
  onDestroy();
  if (windowHandle_ != nullptr) {
    ::DestroyWindow(windowHandle_);
    windowHandle_ = nullptr;
  }
  unregisterClassWhenNoWindowLeft();
}

Win32Window* Win32Window::getThisFromHandle(HWND window) noexcept {
  return reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The child is reparented before it is moved, since MoveWindow places a child relative to its
// parent's client area.
void Win32Window::setChildContent(HWND content) {
  childContent_ = content;
  ::SetParent(content, windowHandle_);
  const RECT frame = getClientArea();
  ::MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
  ::SetFocus(childContent_);
}

RECT Win32Window::getClientArea() const {
  RECT frame{};
  ::GetClientRect(windowHandle_, &frame);
  return frame;
}

void updateTheme(HWND window) {
  DWORD lightTheme = 0;
  DWORD size = sizeof(lightTheme);
  const LSTATUS result = ::RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kThemeValue, RRF_RT_REG_DWORD, nullptr,
                                        &lightTheme, &size);
  if (result != ERROR_SUCCESS) return;
  // The value names the light theme, so it is inverted: 0 gives dark, 1 gives light.
  const BOOL darkMode = lightTheme == 0;
  // Systems without the attribute refuse it; the title bar then keeps the system default.
  ::DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &darkMode, sizeof(darkMode));
}
