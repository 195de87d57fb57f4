#pragma once

#include "InputContextNative.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quellor {

class CAccessibleObjectNative;

// Modifier keys held during an input event, as bits.
inline constexpr unsigned kNativeShift = 0x1;
inline constexpr unsigned kNativeControl = 0x2;
inline constexpr unsigned kNativeAlt = 0x4;

// What a layered window hears from Windows, in its client coordinates
// (device pixels). Calls come on the window thread from inside the
// message loop.
class ILayeredWindowEventsNative {
 public:
  virtual void PointerMove(int x, int y, unsigned modifiers) = 0;
  virtual void LeftButton(int x, int y, bool down, unsigned modifiers) = 0;
  // The second press of a double click, after its own LeftButton press.
  virtual void LeftDoubleClick(int x, int y, unsigned modifiers) = 0;
  virtual void MiddleButton(int x, int y, bool down, unsigned modifiers) = 0;
  // The right button; the framework opens context menus itself, so no
  // WM_CONTEXTMENU of Windows' follows.
  virtual void RightButton(int x, int y, bool down, unsigned modifiers) = 0;
  virtual void PointerLeave() = 0;
  // `virtualKey` is Windows' VK_ code.
  virtual void Key(unsigned virtualKey, unsigned modifiers, bool down) = 0;
  // A character from WM_CHAR, surrogate pairs joined: typed keys and the
  // input method's text.
  virtual void Character(char32_t character) = 0;
  // The input method's pre-edit and its cursor (UTF-16 units); empty when
  // the composition ended.
  virtual void Composition(std::u16string_view text, std::size_t cursor) = 0;
  virtual void CloseRequest() = 0;
  // The window's top-left corner moved on the screen (a drag, the system).
  virtual void Moved(int x, int y) = 0;
  // The system took the pointer capture away (another window, a menu)
  // while this window held it; not called when the window let go itself.
  virtual void CaptureLost() = 0;
  // The window became the active one, or stopped being it.
  virtual void Activated(bool active) = 0;
  // The window reached a monitor of another DPI (or the monitor's changed):
  // its new DPI and where Windows suggests its top-left corner goes.
  virtual void DpiChanged(int dpi, int x, int y) = 0;

 protected:
  ~ILayeredWindowEventsNative() = default;
};

// One WS_POPUP top-level window with WS_EX_LAYERED whose whole look is the
// pixels last presented: per-pixel alpha, clicks on transparent pixels go
// to the window below. It has a system menu, so that the taskbar's button
// and Alt+Space can close it as Alt+F4 does, and, while it has no owner, a
// minimise box: the taskbar's button minimises and restores it. Create,
// use and destroy it on the window thread.
class CLayeredWindowNative {
 public:
  explicit CLayeredWindowNative(ILayeredWindowEventsNative& events);
  ~CLayeredWindowNative();
  CLayeredWindowNative(const CLayeredWindowNative&) = delete;
  CLayeredWindowNative& operator=(const CLayeredWindowNative&) = delete;

  void SetTitle(std::wstring_view title);
  void SetVisible(bool visible);
  void Move(int x, int y);
  // Puts premultiplied 32-bit pixels (B, G, R, A in memory, rows top-down
  // `stride` bytes apart) on the screen, the window sized to them with
  // its top-left corner at x, y. False when Windows refused.
  bool Present(const unsigned char* pixels, int width, int height, int stride, int x, int y);
  // Writes `width` x `height` pixels laid out as for Present over the last
  // presented ones, their top-left at x, y of the window (device pixels),
  // and has Windows take that rectangle alone (UpdateLayeredWindowIndirect
  // with a dirty rectangle); the window keeps its place and size. False
  // when nothing was presented yet, the rectangle is not inside the window,
  // or Windows refused.
  bool PresentPart(const unsigned char* pixels, int width, int height, int stride, int x, int y);
  // The pixels the window shows, as Present lays them out, with their width
  // and height; nullptr (and 0 x 0) before the first Present.
  const unsigned char* ShownPixels(int* width, int* height) const;
  // The window that owns this one (stays below it), or none. An owned
  // window (a dialog of another) is not minimised alone.
  void SetOwner(const CLayeredWindowNative* owner);
  // A text field of the window has the focus, its caret at x, y with the
  // height (device pixels of the window), or none has (InputContextNative.h).
  void SetTextInput(bool field, int x, int y, int height);
  void SetCapture(bool captured);
  // A disabled window takes no mouse or keyboard input and cannot be
  // activated (EnableWindow).
  void SetEnabled(bool enabled);
  // The DPI of the monitor the window is on.
  int Dpi() const;
  // A system cursor by its IDC_ number.
  void SetCursor(int cursorId);
  // Hands the pressed pointer to the system's move loop.
  void BeginMoveDrag();
  // The icon from premultiplied pixels laid out as for Present; null
  // pixels: none.
  void SetIcon(const unsigned char* pixels, int width, int height, int stride, bool big);

  // Answers screen readers' requests for the window's objects
  // (WM_GETOBJECT) and tells them of its keyboard focus; nullptr: none.
  void SetAccessible(CAccessibleObjectNative* accessible) { m_accessible = accessible; }

  // The HWND, for message boxes and tests.
  void* Handle() const { return m_window; }

 private:
  friend struct LayeredWindowProc;

  ILayeredWindowEventsNative& m_events;
  void* m_window = nullptr;
  void* m_memoryDc = nullptr;
  void* m_bitmap = nullptr;
  void* m_oldBitmap = nullptr;
  unsigned char* m_bits = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_x = 0;
  int m_y = 0;
  int m_cursorId = 32512;
  bool m_trackingLeave = false;
  bool m_captured = false;
  bool m_releasingCapture = false;
  char16_t m_highSurrogate = 0;
  CInputContextNative m_inputContext;
  CAccessibleObjectNative* m_accessible = nullptr;
  void* m_icons[2] = {nullptr, nullptr};  // small, big
};

// The sizes Windows shows a window's big and small icon at (SM_CXICON,
// SM_CXSMICON).
int SystemIconSizeNative(bool big);

}  // namespace quellor
