#include "LayeredWindowNative.h"

#include "AccessibleObjectNative.h"
#include "DpiNative.h"
#include "WindowClassNative.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace quellor {

namespace {

constexpr wchar_t kClassName[] = L"QuellorLayeredWindow";
// The system menu lets the taskbar's button close the window; the
// minimise box, of windows that have no owner, lets it minimise them. Such
// a window stays without a caption or a frame: its look is what it
// presents.
constexpr DWORD kStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;

unsigned ModifiersNow() {
  unsigned modifiers = 0;
  if (GetKeyState(VK_SHIFT) < 0) modifiers |= kNativeShift;
  if (GetKeyState(VK_CONTROL) < 0) modifiers |= kNativeControl;
  if (GetKeyState(VK_MENU) < 0) modifiers |= kNativeAlt;
  return modifiers;
}

int XOf(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int YOf(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

// A top-down 32-bit DIB section of the size, its bits in *bits.
HBITMAP CreateTopDownDib(int width, int height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

void CopyRows(unsigned char* target, const unsigned char* source, int width, int height, int stride) {
  for (int row = 0; row < height; ++row)
    std::memcpy(target + static_cast<std::size_t>(row) * width * 4, source + static_cast<std::size_t>(row) * stride,
                static_cast<std::size_t>(width) * 4);
}

}  // namespace

struct LayeredWindowProc {
  static LRESULT CALLBACK Run(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

LRESULT CALLBACK LayeredWindowProc::Run(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CLayeredWindowNative*>(WindowOwnerNative(hwnd, message, lParam));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  ILayeredWindowEventsNative& events = self->m_events;
  if (CInputContextNative::IsInputMethodMessage(message))
    return self->m_inputContext.Handle(hwnd, message, wParam, lParam, events);
  std::intptr_t answer = 0;
  if (self->m_accessible != nullptr && CAccessibleObjectNative::IsAccessibilityMessage(message) &&
      self->m_accessible->Handle(message, wParam, lParam, &answer))
    return answer;
  switch (message) {
    case WM_MOUSEMOVE:
      // Windows sends no leave unless asked, once per entry. (Wine sends
      // none when the pointer moves onto the window's transparent pixels;
      // the next move elsewhere ends the hover then.)
      if (!self->m_trackingLeave) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
        self->m_trackingLeave = TrackMouseEvent(&track) != FALSE;
      }
      events.PointerMove(XOf(lParam), YOf(lParam), ModifiersNow());
      return 0;
    case WM_MOUSELEAVE:
      self->m_trackingLeave = false;
      events.PointerLeave();
      return 0;
    case WM_LBUTTONDOWN: events.LeftButton(XOf(lParam), YOf(lParam), true, ModifiersNow()); return 0;
    case WM_LBUTTONUP: events.LeftButton(XOf(lParam), YOf(lParam), false, ModifiersNow()); return 0;
    case WM_LBUTTONDBLCLK:
      // Windows gives the double click in place of the second press.
      events.LeftButton(XOf(lParam), YOf(lParam), true, ModifiersNow());
      events.LeftDoubleClick(XOf(lParam), YOf(lParam), ModifiersNow());
      return 0;
    case WM_MBUTTONDOWN: events.MiddleButton(XOf(lParam), YOf(lParam), true, ModifiersNow()); return 0;
    case WM_MBUTTONUP: events.MiddleButton(XOf(lParam), YOf(lParam), false, ModifiersNow()); return 0;
    case WM_RBUTTONDOWN: events.RightButton(XOf(lParam), YOf(lParam), true, ModifiersNow()); return 0;
    case WM_RBUTTONUP: events.RightButton(XOf(lParam), YOf(lParam), false, ModifiersNow()); return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(self->m_cursorId)));
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP: events.Key(static_cast<unsigned>(wParam), ModifiersNow(), message == WM_KEYDOWN); return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Alt combinations too; the system still gets them (Alt+F4 closes).
      events.Key(static_cast<unsigned>(wParam), ModifiersNow(), message == WM_SYSKEYDOWN);
      break;
    case WM_CHAR: {
      const auto unit = static_cast<char16_t>(wParam);
      if (unit >= 0xD800 && unit < 0xDC00) {
        self->m_highSurrogate = unit;
        return 0;
      }
      if (unit >= 0xDC00 && unit < 0xE000) {
        if (self->m_highSurrogate != 0)
          events.Character(0x10000 + ((static_cast<char32_t>(self->m_highSurrogate) - 0xD800) << 10) + (unit - 0xDC00));
        self->m_highSurrogate = 0;
        return 0;
      }
      self->m_highSurrogate = 0;
      events.Character(unit);
      return 0;
    }
    case WM_CLOSE: events.CloseRequest(); return 0;
    case WM_MOVE: {
      // A minimised window lies far off the screen; where it is restored
      // to is where it was.
      if (IsIconic(hwnd)) return 0;
      RECT rect;
      GetWindowRect(hwnd, &rect);
      if (rect.left != self->m_x || rect.top != self->m_y) {
        self->m_x = rect.left;
        self->m_y = rect.top;
        events.Moved(rect.left, rect.top);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Our own release says nothing new; the system's taking it does.
      if (self->m_captured && !self->m_releasingCapture) {
        self->m_captured = false;
        events.CaptureLost();
      }
      return 0;
    case WM_ACTIVATE: events.Activated(LOWORD(wParam) != WA_INACTIVE); break;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // The size follows from the next push at the new DPI; only the place
      // is taken from the suggestion.
      events.DpiChanged(LOWORD(wParam), suggested->left, suggested->top);
      return 0;
    }
    case WM_NCDESTROY: SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); break;
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

CLayeredWindowNative::CLayeredWindowNative(ILayeredWindowEventsNative& events) : m_events(events) {
  m_window =
      CreateOwnedWindowNative(kClassName, CS_DBLCLKS, &LayeredWindowProc::Run, WS_EX_LAYERED, kStyle, nullptr, this);
}

CLayeredWindowNative::~CLayeredWindowNative() {
  if (m_window != nullptr) DestroyWindow(static_cast<HWND>(m_window));
  if (m_memoryDc != nullptr) {
    SelectObject(static_cast<HDC>(m_memoryDc), static_cast<HGDIOBJ>(m_oldBitmap));
    DeleteDC(static_cast<HDC>(m_memoryDc));
  }
  if (m_bitmap != nullptr) DeleteObject(static_cast<HGDIOBJ>(m_bitmap));
  for (void* icon : m_icons)
    if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
}

void CLayeredWindowNative::SetTitle(std::wstring_view title) {
  SetWindowTextW(static_cast<HWND>(m_window), std::wstring(title).c_str());
}

void CLayeredWindowNative::SetVisible(bool visible) {
  ShowWindow(static_cast<HWND>(m_window), visible ? SW_SHOW : SW_HIDE);
}

void CLayeredWindowNative::Move(int x, int y) {
  m_x = x;
  m_y = y;
  SetWindowPos(static_cast<HWND>(m_window), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CLayeredWindowNative::Present(const unsigned char* pixels, int width, int height, int stride, int x, int y) {
  if (width <= 0 || height <= 0) return false;
  if (m_memoryDc == nullptr) m_memoryDc = CreateCompatibleDC(nullptr);
  if (m_memoryDc == nullptr) return false;
  HDC memoryDc = static_cast<HDC>(m_memoryDc);
  if (width != m_width || height != m_height || m_bitmap == nullptr) {
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDib(width, height, &bits);
    if (bitmap == nullptr) return false;
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    if (m_bitmap != nullptr) {
      DeleteObject(static_cast<HGDIOBJ>(m_bitmap));
    } else {
      m_oldBitmap = previous;
    }
    m_bitmap = bitmap;
    m_bits = static_cast<unsigned char*>(bits);
    m_width = width;
    m_height = height;
  }
  CopyRows(m_bits, pixels, width, height, stride);
  GdiFlush();
  POINT position{x, y};
  SIZE size{width, height};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // While minimised (a dialog's caret blinks on) the pixels change and the
  // place does not: the window is restored where it was.
  const bool minimised = IsIconic(static_cast<HWND>(m_window)) != FALSE;
  if (!minimised) {
    m_x = x;
    m_y = y;
  }
  return UpdateLayeredWindow(static_cast<HWND>(m_window), nullptr, minimised ? nullptr : &position, &size, memoryDc,
                             &origin, 0, &blend, ULW_ALPHA) != FALSE;
}

bool CLayeredWindowNative::PresentPart(const unsigned char* pixels, int width, int height, int stride, int x, int y) {
  if (m_bits == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > m_width || y + height > m_height)
    return false;
  // Looked up once: Windows has it from Vista on (older systems push whole).
  using UpdateIndirect = BOOL(WINAPI*)(HWND, const UPDATELAYEREDWINDOWINFO*);
  static const auto update = reinterpret_cast<UpdateIndirect>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "UpdateLayeredWindowIndirect")));
  if (update == nullptr) return false;
  for (int row = 0; row < height; ++row)
    std::memcpy(m_bits + (static_cast<std::size_t>(y + row) * m_width + x) * 4,
                pixels + static_cast<std::size_t>(row) * stride, static_cast<std::size_t>(width) * 4);
  GdiFlush();
  SIZE size{m_width, m_height};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  RECT dirty{x, y, x + width, y + height};
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof info;
  info.psize = &size;
  info.hdcSrc = static_cast<HDC>(m_memoryDc);
  info.pptSrc = &origin;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = &dirty;
  return update(static_cast<HWND>(m_window), &info) != FALSE;
}

const unsigned char* CLayeredWindowNative::ShownPixels(int* width, int* height) const {
  *width = m_width;
  *height = m_height;
  return m_bits;
}

void CLayeredWindowNative::SetOwner(const CLayeredWindowNative* owner) {
  HWND window = static_cast<HWND>(m_window);
  SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner != nullptr ? owner->m_window : nullptr));
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  SetWindowLongPtrW(window, GWL_STYLE, owner != nullptr ? style & ~WS_MINIMIZEBOX : style | WS_MINIMIZEBOX);
}

void CLayeredWindowNative::SetTextInput(bool field, int x, int y, int height) {
  if (field) {
    m_inputContext.FieldFocused(m_window, x, y, height);
  } else {
    m_inputContext.FieldLeft(m_window);
  }
}

void CLayeredWindowNative::SetCapture(bool captured) {
  HWND window = static_cast<HWND>(m_window);
  if (captured) {
    m_captured = true;
    ::SetCapture(window);
    return;
  }
  m_captured = false;
  if (GetCapture() != window) return;
  m_releasingCapture = true;
  ReleaseCapture();
  m_releasingCapture = false;
}

void CLayeredWindowNative::SetEnabled(bool enabled) { EnableWindow(static_cast<HWND>(m_window), enabled); }

int CLayeredWindowNative::Dpi() const { return WindowDpiNative(m_window); }

void CLayeredWindowNative::SetCursor(int cursorId) {
  m_cursorId = cursorId;
  // Shown at once when the pointer is over the window, as WM_SETCURSOR would.
  POINT pointer;
  if (GetCursorPos(&pointer) && WindowFromPoint(pointer) == static_cast<HWND>(m_window))
    ::SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(cursorId)));
}

void CLayeredWindowNative::BeginMoveDrag() {
  SetCapture(false);
  POINT pointer;
  GetCursorPos(&pointer);
  SendMessageW(static_cast<HWND>(m_window), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pointer.x, pointer.y));
}

void CLayeredWindowNative::SetIcon(const unsigned char* pixels, int width, int height, int stride, bool big) {
  HICON icon = nullptr;
  if (pixels != nullptr && width > 0 && height > 0) {
    void* bits = nullptr;
    HBITMAP color = CreateTopDownDib(width, height, &bits);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    if (color != nullptr && mask != nullptr) {
      // Icons take straight alpha.
      auto* target = static_cast<unsigned char*>(bits);
      CopyRows(target, pixels, width, height, stride);
      for (std::size_t at = 0; at < static_cast<std::size_t>(width) * height * 4; at += 4) {
        const unsigned alpha = target[at + 3];
        if (alpha == 0 || alpha == 255) continue;
        for (int channel = 0; channel < 3; ++channel)
          target[at + channel] =
              static_cast<unsigned char>(std::min(255u, (target[at + channel] * 255u + alpha / 2) / alpha));
      }
      ICONINFO info{TRUE, 0, 0, mask, color};
      icon = CreateIconIndirect(&info);
    }
    if (color != nullptr) DeleteObject(color);
    if (mask != nullptr) DeleteObject(mask);
  }
  SendMessageW(static_cast<HWND>(m_window), WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  void*& kept = m_icons[big ? 1 : 0];
  if (kept != nullptr) DestroyIcon(static_cast<HICON>(kept));
  kept = icon;
}

int SystemIconSizeNative(bool big) { return GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON); }

}  // namespace quellor
