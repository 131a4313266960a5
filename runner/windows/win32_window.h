#pragma once

#include <windows.h>

#include <string>

// The runner's top-level window: a DPI-scaled overlapped window whose title bar follows the
// system's light or dark app theme and whose one child window fills its client area. Subclasses
// hook creation, destruction and message handling.
class Win32Window {
 public:
  struct Point {
    unsigned x;
    unsigned y;
  };
  struct Size {
    unsigned width;
    unsigned height;
  };

  Win32Window();
  virtual ~Win32Window();

  // Creates the window hidden, with origin and size in logical pixels (96 DPI units) scaled to the
  // DPI of the monitor nearest to the origin. False when the window or onCreate fails.
  bool create(const std::wstring& title, const Point& origin, const Size& size);
  // Shows the window maximised; true when it was visible before.
  bool show();
  // Destroys the native window, if any.
  void destroy();
  // Embeds content as the child window filling the client area and gives it the keyboard focus.
  void setChildContent(HWND content);
  HWND getHandle() const { return windowHandle_; }
  // With quit-on-close set, destroying the window posts the quit message.
  void setQuitOnClose(bool quitOnClose) { quitOnClose_ = quitOnClose; }
  RECT getClientArea() const;

 protected:
  virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  // Runs once the native window exists; failing it fails create.
  virtual bool onCreate();
  virtual void onDestroy();

 private:
  friend LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

  static Win32Window* getThisFromHandle(HWND window) noexcept;

  bool quitOnClose_ = false;
  HWND windowHandle_ = nullptr;
  HWND childContent_ = nullptr;
};

// The window class's window procedure.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

// Sets the window's dark title bar from the user's "AppsUseLightTheme" value; leaves the title bar
// alone when the value cannot be read.
void updateTheme(HWND window);

// A logical length at a DPI scale factor, cut towards zero.
int scaleToDpi(int source, double scaleFactor);

// The name of the window class all runner windows share.
extern const wchar_t kWindowClassName[];
