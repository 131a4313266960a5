// Stands in for the desktop window manager's library: it records the dark-title-bar value a window
// was given in a property of that window ("QuvrelTest.DarkMode": 1 light, 2 dark), which the tests
// read back, since the attribute itself cannot be read from the system under test.
#include <windows.h>

extern "C" __declspec(dllexport) HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute,
                                                                      LPCVOID value, DWORD size) {
  if (attribute != 20 || size != sizeof(BOOL) || value == nullptr) return E_INVALIDARG;
  const BOOL dark = *static_cast<const BOOL*>(value);
  ::SetPropW(window, L"QuvrelTest.DarkMode", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dark ? 2 : 1)));
  return S_OK;
}
