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
// GetWindow(GW_OWNER).
void* OwnerNative(void* window);

// SendMessageW of what the user's input gives: a left press or release at
// client x, y; a character (WM_CHAR); the desktop's close request.
void SendLeftButtonNative(void* window, int x, int y, bool down);
void SendCharacterNative(void* window, wchar_t character);
void SendCloseNative(void* window);

}  // namespace quellor::test
