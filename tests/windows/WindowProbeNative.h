#pragma once

// What the backend's tests ask Windows about a native window (an HWND
// passed as void*), and the messages they send it as Windows would. Only
// WindowProbeNative.cpp sees the Windows SDK.
#include <cstdint>

namespace quellor::test {

// GetWindowLongW(GWL_EXSTYLE) has WS_EX_LAYERED; the style WS_POPUP.
bool IsLayeredNative(void* window);
bool IsPopupNative(void* window);
bool IsVisibleNative(void* window);
// The window's outer size on the screen.
void WindowSizeNative(void* window, int* width, int* height);
// WM_GETICON of the big or small icon is one.
bool HasIconNative(void* window, bool big);
// Moves the window as the desktop would (SetWindowPos).
void MoveWindowNative(void* window, int x, int y);
// GetWindow(GW_OWNER).
void* OwnerNative(void* window);

// SendMessageW of what the user's input gives: a left press or release at
// client x, y; a character (WM_CHAR); a key; the desktop's close request.
void SendLeftButtonNative(void* window, int x, int y, bool down);
void SendCharacterNative(void* window, wchar_t character);
// A key going down or up by its VK_ code.
void SendKeyNative(void* window, unsigned virtualKey, bool down);
void SendCloseNative(void* window);

// IsWindowEnabled.
bool IsEnabledNative(void* window);
// Another window takes the pointer capture (SetCapture), as the system
// does for a menu or another program; then lets it go.
void TakeCaptureNative(void* window);
void ReleaseCaptureNative();
// WM_ACTIVATE as Windows sends it when the window becomes active or not.
void SendActivateNative(void* window, bool active);
// WM_DPICHANGED as Windows sends it: the new DPI and the suggested
// top-left corner (the suggested size is the old one).
void SendDpiChangedNative(void* window, int dpi, int x, int y);

// The calling thread's id, and a message (WM_NULL) that wakes that
// thread's GetMessageW: a test's guard against a loop that never wakes.
std::uint32_t CurrentThreadNative();
void WakeThreadNative(std::uint32_t thread);

}  // namespace quellor::test
