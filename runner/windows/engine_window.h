#pragma once

#include <windows.h>

#include <memory>

#include "application_frame.h"
#include "application_project.h"
#include "embedding/embedding.h"
#include "win32_window.h"

// The main window: hosts the toolkit's view over its whole client area and shows itself maximised
// once the engine has drawn its first frame. The application adjusts it (its own title bar, its
// minimum size, maximise, move) through the embedding.
class EngineWindow : public Win32Window {
 public:
  explicit EngineWindow(const ApplicationProject& project);
  ~EngineWindow() override;

  EngineWindow(const EngineWindow&) = delete;
  EngineWindow& operator=(const EngineWindow&) = delete;

 protected:
  LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
  bool onCreate() override;
  void onDestroy() override;

 private:
  struct ViewControllerRelease {
    void operator()(QuvrelViewController* controller) const { quvrelViewControllerDestroy(controller); }
  };

  ApplicationProject project_;
  // What the application asked of this window; it outlives the controller that drives it.
  ApplicationFrame frame_;
  // Owns the engine and the view; releasing it shuts the engine down.
  std::unique_ptr<QuvrelViewController, ViewControllerRelease> viewController_;
};
