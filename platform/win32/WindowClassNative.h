#pragma once

#include <windows.h>

namespace quellor {

// Creates a window of a class of this module (registered on first use)
// whose procedure finds `owner` again with WindowOwnerNative. Null when
// Windows refused.
HWND CreateOwnedWindowNative(const wchar_t* className, UINT classStyle, WNDPROC procedure, DWORD extendedStyle,
                             DWORD style, HWND parent, void* owner);

// In the class's procedure: the owner given at creation; null for the
// messages before WM_NCCREATE.
void* WindowOwnerNative(HWND window, UINT message, LPARAM lParam);

}  // namespace quellor
