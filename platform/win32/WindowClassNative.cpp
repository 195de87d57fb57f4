#include "WindowClassNative.h"

namespace quellor {

HWND CreateOwnedWindowNative(const wchar_t* className, UINT classStyle, WNDPROC procedure, DWORD extendedStyle,
                             DWORD style, HWND parent, void* owner) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = classStyle;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);  // fails harmlessly when already registered
  return CreateWindowExW(extendedStyle, className, L"", style, 0, 0, 0, 0, parent, nullptr, instance, owner);
}

void* WindowOwnerNative(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace quellor
