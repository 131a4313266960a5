#pragma once

#include <windows.h>

#include "embedding/embedding.h"

// The main window as the application drives it through the embedding. The application's requests
// (maximise, minimise, restore, full screen, move, show, focus) act on the window at once, and the
// window's frame messages are answered from what the application asked: with its own title bar
// the whole window is client area, resizable at its edges and moved by the title bar's drag areas;
// and the window is never smaller than the application's minimum.
class ApplicationFrame {
 public:
  // The window the frame acts on; none before creation and after destruction.
  void attach(HWND window) { window_ = window; }

  // The embedding's table over this frame; valid while the frame lives.
  QuvrelWindowHost windowHost();

  void perform(QuvrelWindowAction action);
  unsigned state() const;
  void setFrameless(bool frameless);
  // In logical pixels, scaled to the window's monitor whenever the system asks.
  void setMinimumSize(int width, int height);

  // Answers WM_GETMINMAXINFO, WM_NCCALCSIZE and WM_NCHITTEST where the application asked for
  // something; false leaves the message to the window's usual handling. The controller says what
  // lies under a point of the view, which fills the client area.
  bool handleMessage(UINT message, WPARAM wparam, LPARAM lparam, QuvrelViewController* controller,
                     LRESULT* result);

  // The thickness of the edges by which a frameless window is resized, in physical pixels.
  static int resizeBorder(HWND window);

 private:
  void enterFullScreen();
  void leaveFullScreen();
  LRESULT hitTest(LPARAM lparam, QuvrelViewController* controller) const;

  HWND window_ = nullptr;
  bool frameless_ = false;
  SIZE minimum_{0, 0};
  bool fullScreen_ = false;
  // Where the window was before full screen, and its style.
  WINDOWPLACEMENT placement_{};
  LONG_PTR style_ = 0;
};
