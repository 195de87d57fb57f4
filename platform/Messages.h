#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <string>

namespace quellor {

// Scalar types of the message interface. The values of the constants below
// follow the long-established numbering of desktop window messages so that
// traces read familiarly; nothing depends on the numbers themselves.
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

struct WindowData;
using HWND = WindowData*;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::uint64_t time = 0;  // milliseconds on the window system's clock
};

// Window messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
// A top-level window became the active one (wParam WA_ACTIVE) or stopped
// being it (WA_INACTIVE). The window that has the focus inside it hears it
// too, and keeps the focus either way.
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
// Sets the window's text: lParam points at a std::string_view of the UTF-8
// text for the time of the call. The default processing keeps it in the
// window's record (and shows it as a top-level window's title); a text
// field takes it as its whole new text. SetWindowText sends it.
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_CLOSE = 0x0010;
// The window was shown (wParam 1) or hidden (wParam 0): ShowWindow, or
// SetWindowPos with SWP_SHOWWINDOW or SWP_HIDEWINDOW, changed its own
// visibility. Unlike the desktop's, it comes once the change is made, so
// that a look drawn from the window's state can follow it at once.
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETCURSOR = 0x0020;
// The player asks for a window's context menu: wParam the window, lParam
// the pointer's screen position, or (-1, -1) from the keyboard (the Menu
// key, Shift+F10). A child window that shows none passes it to its parent.
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
// The input method's composition (pre-edit) text changed; lParam points at
// an ImeComposition for the time of the call.
inline constexpr UINT WM_IME_COMPOSITION = 0x010F;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
// Clicks the button as the user would: its BN_CLICKED goes to the parent.
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
// The second press of a double click, after its own WM_LBUTTONDOWN.
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
// The framework's own: the third press of a triple click, after its own
// WM_LBUTTONDOWN (the second press was the double click).
inline constexpr UINT WM_LBUTTONTRIPLECLK = 0x020F;
inline constexpr UINT WM_MOUSEHOVER = 0x02A1;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
// The desktop took the pointer capture away from the window that held it
// (another program, a system menu): a press it was following is over,
// without a release. lParam: the window that has the capture now, or 0.
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
// The window's display scale changed (it moved to another monitor, or the
// desktop's scale changed).
inline constexpr UINT WM_DPICHANGED = 0x02E0;
// A compositor came or went.
inline constexpr UINT WM_DWMCOMPOSITIONCHANGED = 0x031E;
// The framework's own: text was dropped on the window (dragged there from
// this or another program). lParam points at the UTF-8 text for the time of
// the call, wParam is the point in the window's client coordinates
// (MakePointParam). Returns 1 when the window took it.
inline constexpr UINT WM_DROPTEXT = 0x03A0;
inline constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE's states.
inline constexpr UINT WA_INACTIVE = 0;
inline constexpr UINT WA_ACTIVE = 1;

// Mouse message flags (wParam of mouse messages).
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;

// Keyboard modifiers as the backends report them.
inline constexpr UINT kModifierShift = 0x1;
inline constexpr UINT kModifierControl = 0x2;
inline constexpr UINT kModifierAlt = 0x4;

// Virtual keys. Letters and digits are their upper-case ASCII codes.
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
// The Menu key (the context menu's, beside the right Ctrl).
inline constexpr UINT VK_APPS = 0x5D;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F10 = 0x79;
inline constexpr UINT VK_UNKNOWN = 0xFF;

// A button's check (BM_GETCHECK, BM_SETCHECK) and state (BM_GETSTATE: the
// check plus BST_PUSHED while it is held down; BM_SETSTATE sets the latter).
inline constexpr UINT BST_UNCHECKED = 0x0;
inline constexpr UINT BST_CHECKED = 0x1;
inline constexpr UINT BST_PUSHED = 0x4;

// Command notification codes and the dialog manager's command ids.
inline constexpr UINT BN_CLICKED = 0;
// Edit notifications: the text changed; input was refused because the text
// would pass the field's limit.
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_MAXTEXT = 0x0501;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// System commands: SC_MOVE | HTCAPTION asks the window manager to move the window.
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT HTCLIENT = 1;
inline constexpr UINT HTCAPTION = 2;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Extended styles.
inline constexpr std::uint32_t WS_EX_LAYERED = 0x00080000u;

// Message box types and answers.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Hover and leave tracking.
inline constexpr std::uint32_t TME_HOVER = 0x1;
inline constexpr std::uint32_t TME_LEAVE = 0x2;
inline constexpr std::uint32_t TME_CANCEL = 0x80000000u;
inline constexpr std::uint32_t HOVER_DEFAULT = 0xFFFFFFFFu;
inline constexpr std::uint32_t kDefaultHoverTimeMs = 400;

struct TRACKMOUSEEVENT {
  std::uint32_t cbSize = sizeof(TRACKMOUSEEVENT);
  std::uint32_t dwFlags = 0;
  HWND hwndTrack = nullptr;
  std::uint32_t dwHoverTime = HOVER_DEFAULT;
};

// Cursors. A cursor handle names one of the shapes every backend can show.
enum class CursorShape { Arrow, Hand, IBeam, Wait };
struct CursorData {
  CursorShape shape;
};
using HCURSOR = const CursorData*;
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_HAND = 32649;

// What a text field expects to be typed, for the input method and on-screen
// keyboards: the backend maps it to the platform's own hint.
enum class InputPurpose { FreeForm, Email, Phone };

// The input method's text being composed, UTF-8, and the composition's own
// cursor as a byte offset into it. An empty text ends the composition.
struct ImeComposition {
  std::string text;
  std::size_t cursor = 0;
};

// Packing of points and command words into message parameters.
constexpr LPARAM MakePointParam(CPoint point) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(point.y & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(point.x & 0xFFFF));
}
constexpr CPoint PointFromParam(LPARAM param) {
  return {static_cast<std::int16_t>(param & 0xFFFF), static_cast<std::int16_t>((param >> 16) & 0xFFFF)};
}
constexpr WPARAM MakeCommandParam(int id, UINT code) {
  return (static_cast<WPARAM>(code & 0xFFFF) << 16) | static_cast<WPARAM>(id & 0xFFFF);
}
constexpr int CommandIdFromParam(WPARAM param) { return static_cast<int>(param & 0xFFFF); }
constexpr UINT CommandCodeFromParam(WPARAM param) { return static_cast<UINT>((param >> 16) & 0xFFFF); }

}  // namespace quellor
