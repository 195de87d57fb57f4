#include "WindowProbeNative.h"

#include <windows.h>

namespace quellor::test {

namespace {

HWND Handle(void* window) { return static_cast<HWND>(window); }

}  // namespace

bool IsLayeredNative(void* window) { return (GetWindowLongW(Handle(window), GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

bool IsPopupNative(void* window) {
  return (static_cast<DWORD>(GetWindowLongW(Handle(window), GWL_STYLE)) & WS_POPUP) != 0;
}

bool IsVisibleNative(void* window) { return IsWindowVisible(Handle(window)) != FALSE; }

void WindowSizeNative(void* window, int* width, int* height) {
  RECT rect{};
  GetWindowRect(Handle(window), &rect);
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
}

bool HasIconNative(void* window, bool big) {
  return SendMessageW(Handle(window), WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0) != 0;
}

void MoveWindowNative(void* window, int x, int y) {
  SetWindowPos(Handle(window), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void* OwnerNative(void* window) { return GetWindow(Handle(window), GW_OWNER); }

void SendLeftButtonNative(void* window, int x, int y, bool down) {
  SendMessageW(Handle(window), down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

void SendCharacterNative(void* window, wchar_t character) { SendMessageW(Handle(window), WM_CHAR, character, 1); }

void SendKeyNative(void* window, unsigned virtualKey, bool down) {
  SendMessageW(Handle(window), down ? WM_KEYDOWN : WM_KEYUP, virtualKey, down ? 1 : 0xC0000001);
}

void SendCloseNative(void* window) { SendMessageW(Handle(window), WM_CLOSE, 0, 0); }

std::uint32_t CurrentThreadNative() { return GetCurrentThreadId(); }

void WakeThreadNative(std::uint32_t thread) { PostThreadMessageW(thread, WM_NULL, 0, 0); }

bool IsEnabledNative(void* window) { return IsWindowEnabled(Handle(window)) != FALSE; }

void TakeCaptureNative(void* window) { SetCapture(Handle(window)); }

void ReleaseCaptureNative() { ReleaseCapture(); }

void SendActivateNative(void* window, bool active) {
  SendMessageW(Handle(window), WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

void SendDpiChangedNative(void* window, int dpi, int x, int y) {
  RECT now{};
  GetWindowRect(Handle(window), &now);
  RECT suggested{x, y, x + now.right - now.left, y + now.bottom - now.top};
  SendMessageW(Handle(window), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

}  // namespace quellor::test
