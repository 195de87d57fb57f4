#include "DpiNative.h"

#include <windows.h>

namespace quellor {

namespace {

constexpr int kDefaultDpi = 96;

// The screen's DPI as GDI has it: the system DPI of the process.
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return kDefaultDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDefaultDpi;
}

template <typename Function>
Function Lookup(const wchar_t* module, const char* name, bool load) {
  HMODULE handle = load ? LoadLibraryW(module) : GetModuleHandleW(module);
  if (handle == nullptr) return nullptr;
  // The cast between function pointer types is how GetProcAddress is used.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
  return reinterpret_cast<Function>(GetProcAddress(handle, name));
#pragma GCC diagnostic pop
}

}  // namespace

int WindowDpiNative(void* window) {
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = Lookup<GetDpiForWindowCall>(L"user32.dll", "GetDpiForWindow", false);
  if (getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = getDpiForWindow(static_cast<HWND>(window));
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return PrimaryMonitorDpiNative();
}

int PrimaryMonitorDpiNative() {
  // shcore's GetDpiForMonitor, MDT_EFFECTIVE_DPI (0).
  using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpiForMonitor = Lookup<GetDpiForMonitorCall>(L"shcore.dll", "GetDpiForMonitor", true);
  if (getDpiForMonitor != nullptr) {
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT dpiX = 0, dpiY = 0;
    if (primary != nullptr && SUCCEEDED(getDpiForMonitor(primary, 0, &dpiX, &dpiY)) && dpiX > 0)
      return static_cast<int>(dpiX);
  }
  return ScreenDpi();
}

}  // namespace quellor
