/*
 * Answers each question about a window with a direct User32 or IMM call, and plays the taskbar,
 * keyboard or input method by sending the window the matching message. The messages go through
 * SendMessageW, so each call returns only once the window procedure has handled them. Nothing is
 * kept between calls; a context from AssociateOwnInputContextNative belongs to the caller, who
 * passes it to the composition functions and finally to ReleaseOwnInputContextNative.
 */
#include "DesktopProbeNative.h"

#include <windows.h>
// After windows.h, which it needs.
#include <imm.h>

namespace quellor::test {

namespace {

HWND Handle(void* window) { return static_cast<HWND>(window); }
LONG Style(void* window) { return GetWindowLongW(Handle(window), GWL_STYLE); }

UINT CommandOf(SystemCommand command) {
  switch (command) {
    case SystemCommand::Close: return SC_CLOSE;
    case SystemCommand::Minimize: return SC_MINIMIZE;
    case SystemCommand::Restore: break;
  }
  return SC_RESTORE;
}

}  // namespace

bool HasSystemMenuNative(void* window) { return (Style(window) & WS_SYSMENU) != 0; }
bool HasMinimizeBoxNative(void* window) { return (Style(window) & WS_MINIMIZEBOX) != 0; }
bool HasFrameOrCaptionNative(void* window) {
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so a thin border alone already gives true.
  return (Style(window) & (WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX)) != 0;
}

bool SystemMenuHasCloseNative(void* window) {
  HMENU menu = GetSystemMenu(Handle(window), FALSE);
  // GetMenuState gives -1 only for an item that isn't there; a greyed "close" still counts.
  return menu != nullptr && GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

void SendSystemCommandNative(void* window, SystemCommand command) {
  SendMessageW(Handle(window), WM_SYSCOMMAND, CommandOf(command), 0);
}

void SendAltF4Native(void* window) {
  // The key's data: repeat count 1, Alt held (the context bit).
  SendMessageW(Handle(window), WM_SYSKEYDOWN, VK_F4, 0x20000001);
  // 0xE0000001 adds bits 31 (being released) and 30 (was down before) to the press's 0x20000001.
  SendMessageW(Handle(window), WM_SYSKEYUP, VK_F4, static_cast<LPARAM>(0xE0000001u));
}

bool IsMinimizedNative(void* window) { return IsIconic(Handle(window)) != FALSE; }

void WindowOriginNative(void* window, int* x, int* y) {
  RECT rect{};
  GetWindowRect(Handle(window), &rect);
  *x = rect.left;
  *y = rect.top;
}

bool HasInputContextNative(void* window) {
  HIMC context = ImmGetContext(Handle(window));
  if (context == nullptr) return false;
  // Each context from ImmGetContext must be released again.
  ImmReleaseContext(Handle(window), context);
  return true;
}

void* AssociateOwnInputContextNative(void* window) {
  HIMC context = ImmCreateContext();
  if (context != nullptr) ImmAssociateContext(Handle(window), context);
  return context;
}

void ReleaseOwnInputContextNative(void* context) { ImmDestroyContext(static_cast<HIMC>(context)); }

bool SetCompositionTextNative(void* context, const std::wstring& text) {
  // The call takes a non-const pointer, hence the copy; its length is in bytes, so 3 characters
  // pass 6.
  std::wstring copy = text;
  return ImmSetCompositionStringW(static_cast<HIMC>(context), SCS_SETSTR, copy.data(),
                                  static_cast<DWORD>(copy.size() * sizeof(wchar_t)), nullptr, 0) != FALSE;
}

bool CompositionWindowNative(void* context, int* x, int* y) {
  COMPOSITIONFORM form{};
  // On false, x and y stay untouched.
  if (!ImmGetCompositionWindow(static_cast<HIMC>(context), &form) || form.dwStyle != CFS_POINT) return false;
  *x = form.ptCurrentPos.x;
  *y = form.ptCurrentPos.y;
  return true;
}

void SendStartCompositionNative(void* window) { SendMessageW(Handle(window), WM_IME_STARTCOMPOSITION, 0, 0); }

void SendCompositionChangedNative(void* window, bool committed) {
  SendMessageW(Handle(window), WM_IME_COMPOSITION, 0, committed ? GCS_RESULTSTR : GCS_COMPSTR | GCS_CURSORPOS);
}

void SendEndCompositionNative(void* window) { SendMessageW(Handle(window), WM_IME_ENDCOMPOSITION, 0, 0); }

}  // namespace quellor::test
