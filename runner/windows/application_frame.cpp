/*
 * Carries out window requests from the hosted content and answers the window messages that give
 * them effect. Requests arrive through a table of callbacks and change the frameless, full-screen
 * and minimum-size state; handleMessage reads that state when the system asks for sizes, the
 * client area or the part under the pointer. Some window calls send such messages before they
 * return, so the state has to be updated ahead of them. Messages the frame does not answer are
 * reported as unhandled.
 */
#include "application_frame.h"

#include <windowsx.h>

#include <algorithm>

#include "win32_window.h"

// The table holds plain function pointers, so each lambda captures nothing and finds the frame
// through the context. The frame must stay at the same address for as long as the table is used.
QuvrelWindowHost ApplicationFrame::windowHost() {
  QuvrelWindowHost host{};
  host.context = this;
  host.perform = [](void* frame, QuvrelWindowAction action) { static_cast<ApplicationFrame*>(frame)->perform(action); };
  host.state = [](void* frame) { return static_cast<ApplicationFrame*>(frame)->state(); };
  host.setFrameless = [](void* frame, int frameless) {
    static_cast<ApplicationFrame*>(frame)->setFrameless(frameless != 0);
  };
  host.setMinimumSize = [](void* frame, int width, int height) {
    static_cast<ApplicationFrame*>(frame)->setMinimumSize(width, height);
  };
  return host;
}

unsigned ApplicationFrame::state() const {
  if (window_ == nullptr) return 0;
  unsigned state = 0;
  if (::IsWindowVisible(window_)) state |= QUVREL_WINDOW_VISIBLE;
  if (::IsZoomed(window_)) state |= QUVREL_WINDOW_MAXIMIZED;
  if (::IsIconic(window_)) state |= QUVREL_WINDOW_MINIMIZED;
  // Can be set together with the maximised flag: entering full screen removes the
  // WS_OVERLAPPEDWINDOW bits, and WS_MAXIMIZE is not one of them.
  if (fullScreen_) state |= QUVREL_WINDOW_FULL_SCREEN;
  return state;
}

void ApplicationFrame::perform(QuvrelWindowAction action) {
  if (window_ == nullptr) return;
  switch (action) {
    case QUVREL_WINDOW_MAXIMIZE:
      ::ShowWindow(window_, SW_MAXIMIZE);
      break;
    case QUVREL_WINDOW_MINIMIZE:
      ::ShowWindow(window_, SW_MINIMIZE);
      break;
    case QUVREL_WINDOW_RESTORE:
      // Leaving full screen brings back the saved placement, so a window that was maximised before
      // becomes maximised again and not normal size.
      if (fullScreen_) leaveFullScreen();
      else ::ShowWindow(window_, SW_RESTORE);
      break;
    case QUVREL_WINDOW_ENTER_FULL_SCREEN:
      enterFullScreen();
      break;
    case QUVREL_WINDOW_LEAVE_FULL_SCREEN:
      leaveFullScreen();
      break;
    case QUVREL_WINDOW_START_MOVE:
      // Posted, as a press on a title bar would start it: the system's move loop then runs from the
      // message loop, not inside the application's pointer handling.
      ::ReleaseCapture();
      ::PostMessageW(window_, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
      break;
    case QUVREL_WINDOW_SHOW:
      ::ShowWindow(window_, SW_SHOW);
      ::SetForegroundWindow(window_);
      break;
    case QUVREL_WINDOW_FOCUS:
      ::SetForegroundWindow(window_);
      // Activating the top-level window does not by itself put the keyboard focus on the content,
      // which is its child window.
      if (HWND content = ::GetWindow(window_, GW_CHILD)) ::SetFocus(content);
      break;
  }
}

void ApplicationFrame::setFrameless(bool frameless) {
  if (frameless_ == frameless) return;
  // Stored before SetWindowPos, because handleMessage reads it while that call is still running.
  frameless_ = frameless;
  // The system asks for the frame again (WM_NCCALCSIZE) and the content follows the new client area.
  if (window_ != nullptr)
    ::SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void ApplicationFrame::setMinimumSize(int width, int height) {
  // Kept in logical pixels and scaled at each use, so the limit follows the window to a monitor
  // with another DPI. Negative sizes become 0, and 0 by 0 means no minimum.
  minimum_ = SIZE{std::max(width, 0), std::max(height, 0)};
  // Resizing now would disturb these states; the stored minimum still applies through
  // WM_GETMINMAXINFO.
  if (window_ == nullptr || ::IsZoomed(window_) || ::IsIconic(window_) || fullScreen_) return;
  // A window already smaller grows to the minimum at once, as the system would let it shrink no further.
  RECT rect{};
  ::GetWindowRect(window_, &rect);
  const double scale = quvrelGetDpiForMonitor(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST)) / 96.0;
  const int minWidth = scaleToDpi(minimum_.cx, scale);
  const int minHeight = scaleToDpi(minimum_.cy, scale);
  // Only a side that is too short grows: with a scaled minimum of 800 by 600, a 700 by 900 window
  // becomes 800 by 900.
  if (rect.right - rect.left >= minWidth && rect.bottom - rect.top >= minHeight) return;
  ::SetWindowPos(window_, nullptr, 0, 0, std::max<int>(rect.right - rect.left, minWidth),
                 std::max<int>(rect.bottom - rect.top, minHeight), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ApplicationFrame::enterFullScreen() {
  // A second entry would save the full-screen style and placement over the ones to return to.
  if (fullScreen_ || window_ == nullptr) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  // Asked before anything changes, so a failure leaves the window as it was.
  if (!::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  placement_.length = sizeof(placement_);
  ::GetWindowPlacement(window_, &placement_);
  style_ = ::GetWindowLongPtrW(window_, GWL_STYLE);
  // Set before the frame is recalculated, so that a frameless window that was maximised is not
  // inset by its border.
  fullScreen_ = true;
  ::SetWindowLongPtrW(window_, GWL_STYLE, style_ & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
  // The whole monitor, not its work area, so the taskbar is covered as well.
  const RECT& area = monitor.rcMonitor;
  ::SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

// Undoes enterFullScreen in order: the flag first, for the messages the calls below send, then the
// style, then the placement. The last call moves nothing; it makes the system recalculate the
// frame for the restored style.
void ApplicationFrame::leaveFullScreen() {
  if (!fullScreen_ || window_ == nullptr) return;
  fullScreen_ = false;
  ::SetWindowLongPtrW(window_, GWL_STYLE, style_);
  ::SetWindowPlacement(window_, &placement_);
  ::SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

int ApplicationFrame::resizeBorder(HWND window) {
  const double scale = quvrelGetDpiForMonitor(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)) / 96.0;
  // The system's own resize frame of a window with a sizing border, at the window's DPI.
  const int border = ::GetSystemMetrics(SM_CXSIZEFRAME) + ::GetSystemMetrics(SM_CXPADDEDBORDER);
  const double systemScale = [] {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi / 96.0 : 1.0;
  }();
  return std::max(1, scaleToDpi(border, scale / systemScale));
}

LRESULT ApplicationFrame::hitTest(LPARAM lparam, QuvrelViewController* controller) const {
  // The macros keep the sign, which matters on a monitor left of or above the primary one, where
  // screen coordinates are negative.
  POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  if (!::IsZoomed(window_)) {
    RECT rect{};
    ::GetWindowRect(window_, &rect);
    const int border = resizeBorder(window_);
    const bool left = point.x < rect.left + border;
    // A rectangle's right and bottom lie one past the last pixel: with right at 1000 and a border
    // of 8, columns 992 to 999 count.
    const bool right = point.x >= rect.right - border;
    const bool top = point.y < rect.top + border;
    const bool bottom = point.y >= rect.bottom - border;
    // Corners come before edges, since a point in a corner also satisfies both edge tests.
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  ::ScreenToClient(window_, &point);
  // The content decides which of its areas act as a title bar; the system then handles dragging
  // and double clicks there.
  if (controller != nullptr && quvrelViewControllerHitTest(controller, point.x, point.y) == QUVREL_HIT_CAPTION)
    return HTCAPTION;
  return HTCLIENT;
}

// True means the message is answered and *result is set. On false, *result is untouched and the
// message still needs its default handling.
bool ApplicationFrame::handleMessage(UINT message, WPARAM wparam, LPARAM lparam, QuvrelViewController* controller,
                                     LRESULT* result) {
  if (window_ == nullptr) return false;
  switch (message) {
    case WM_GETMINMAXINFO: {
      if (minimum_.cx == 0 && minimum_.cy == 0) return false;
      const double scale = quvrelGetDpiForMonitor(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST)) / 96.0;
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize.x = scaleToDpi(minimum_.cx, scale);
      info->ptMinTrackSize.y = scaleToDpi(minimum_.cy, scale);
      *result = 0;
      return true;
    }
    case WM_NCCALCSIZE: {
      if (!frameless_) return false;
      // The whole window is client area. Maximised, the system places the window's sizing frame
      // beyond the monitor's edges: the client area stops at them.
      if (wparam != FALSE && ::IsZoomed(window_) && !fullScreen_) {
        // With wparam true, the first rectangle comes in as the proposed window and goes out as
        // the client area. With a border of 8, (-8, -8, 1928, 1088) becomes (0, 0, 1920, 1080);
        // left unchanged, it makes the whole window client area.
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
        const int border = resizeBorder(window_);
        ::InflateRect(&params->rgrc[0], -border, -border);
      }
      *result = 0;
      return true;
    }
    case WM_NCHITTEST:
      // A framed window keeps the system's own hit test. In full screen every point is client
      // area, so the edges cannot resize the window and no caption can drag it.
      if (!frameless_) return false;
      *result = fullScreen_ ? HTCLIENT : hitTest(lparam, controller);
      return true;
  }
  return false;
}
