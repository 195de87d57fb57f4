#pragma once

// What the tests of the windows' place on the desktop ask Windows about a
// native window (an HWND passed as void*): its system menu and minimised
// state, as the taskbar's button uses them, and its input context, as an
// input method sees it. Only DesktopProbeNative.cpp sees the Windows SDK.
#include <string>

namespace quellor::test {

// GWL_STYLE has WS_SYSMENU, WS_MINIMIZEBOX; has any of WS_CAPTION,
// WS_THICKFRAME, WS_MAXIMIZEBOX.
bool HasSystemMenuNative(void* window);
bool HasMinimizeBoxNative(void* window);
bool HasFrameOrCaptionNative(void* window);
// Whether the window has a system menu with "close" (which the taskbar's
// button shows; Wine greys its items only when it shows it).
bool SystemMenuHasCloseNative(void* window);
enum class SystemCommand { Close, Minimize, Restore };
// WM_SYSCOMMAND as the taskbar's button and the system menu send it.
void SendSystemCommandNative(void* window, SystemCommand command);
// Alt+F4 pressed in the window (WM_SYSKEYDOWN with Alt held).
void SendAltF4Native(void* window);
bool IsMinimizedNative(void* window);
// The window's top-left corner on the screen.
void WindowOriginNative(void* window, int* x, int* y);

// ImmGetContext gives one.
bool HasInputContextNative(void* window);
// A context of the test's own associated with the window, as a program or
// an input method that switches one on does; the text of a composition in
// it (SCS_SETSTR); where its composition window is (CFS_POINT, device
// pixels of the client area; false for another style).
void* AssociateOwnInputContextNative(void* window);
void ReleaseOwnInputContextNative(void* context);
bool SetCompositionTextNative(void* context, const std::wstring& text);
bool CompositionWindowNative(void* context, int* x, int* y);
// WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION (the pre-edit changed, or
// text was committed) and WM_IME_ENDCOMPOSITION, as an input method sends
// them.
void SendStartCompositionNative(void* window);
void SendCompositionChangedNative(void* window, bool committed);
void SendEndCompositionNative(void* window);

}  // namespace quellor::test
