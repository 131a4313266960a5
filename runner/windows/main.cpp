// The process entry of quvrel on Windows.
#include <windows.h>
#include <objbase.h>

#include "application_project.h"
#include "engine_window.h"
#include "utils.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  // From a terminal the output goes to that terminal; under a debugger to a console of its own;
  // from the desktop nowhere.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) createAndAttachConsole();

  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  ApplicationProject project("data");
  project.setEntrypointArguments(getCommandLineArguments());

  int exitCode = 0;
  {
    EngineWindow window(project);
    if (!window.create(L"quvrel", Win32Window::Point{10, 10}, Win32Window::Size{1280, 720})) {
      exitCode = 1;
    } else {
      window.setQuitOnClose(true);
      MSG message;
      while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
    }
  }
  ::CoUninitialize();
  return exitCode;
}
