#pragma once

#include "AccessibleObjectNative.h"
#include "DropTargetNative.h"
#include "LayeredWindowNative.h"
#include "Win32Accessible.h"
#include "platform/Backend.h"

#include <memory>

namespace quellor {

// One top-level window of the framework on Windows: a layered popup whose
// look is the pushed surface, presented at once (UpdateLayeredWindow is
// synchronous). Its mouse, keys and close requests go to the window
// system's input as the GTK backend feeds it. Positions and sizes cross in
// logical pixels, converted at the window's DPI (DpiScaling.h).
class CWin32TopLevel : public ITopLevelBackend, private ILayeredWindowEventsNative, private ITextDropEventsNative {
 public:
  explicit CWin32TopLevel(HWND window);
  ~CWin32TopLevel() override;

  void SetTitle(std::string_view utf8) override;
  void SetIcon(PixelBufferRef image, bool big) override;
  void SetIconList(std::span<const PixelBufferRef> images) override;
  void SetVisible(bool visible) override;
  // The framework disables the other windows itself; Windows needs no hint.
  void SetModal(bool) override {}
  void SetEnabled(bool enabled) override;
  void SetOwner(ITopLevelBackend* owner) override;
  void Move(CPoint screenPosition) override;
  void PushSurface(PixelBufferRef surface, CPoint screenPosition, bool sameOutline) override;
  // Only the area's device pixels go to Windows (a dirty rectangle); at a
  // fractional DPI the area is resampled again from the composition with
  // the part merged in, so it comes out as a whole push would.
  bool PushSurfaceArea(PixelBufferRef patch, const CRect& area) override;
  // Every push is on the screen when PushSurface returns.
  void Present() override {}
  void BeginMoveDrag() override;
  void SetPointerCapture(bool captured) override;
  void SetCursor(CursorShape shape) override;
  int PresentedFrames() const override { return m_presentedFrames; }
  // A field's focus and caret reach the window's input method
  // (InputContextNative.h).
  void SetTextInput(const std::optional<TextInputState>& state) override;
  // From the DPI of the window's monitor (DpiScaling.h).
  int ScaleFactor() const override;
  int Dpi() const { return m_dpi; }
  bool IsActive() const override { return m_active; }
  // Screen readers see the window through Active Accessibility
  // (Win32Accessible.h).
  void AccessibleChanged(HWND window, AccessibleChange change) override { m_accessible.Changed(window, change); }
  // The system's own menu (TrackPopupMenu); the command chosen is posted.
  bool TrackPopupMenu(HWND owner, CPoint client, std::span<const PopupMenuItem> items) override;

  // The native window (an HWND of Windows').
  void* NativeHandle() const { return m_native.Handle(); }
  // The device pixels Windows was last given for the window (B, G, R, A in
  // memory, rows of width * 4 bytes), with their width and height; nullptr
  // before the first push.
  const unsigned char* ShownPixels(int* width, int* height) const { return m_native.ShownPixels(width, height); }

 private:
  void PointerMove(int x, int y, unsigned modifiers) override;
  void LeftButton(int x, int y, bool down, unsigned modifiers) override;
  void LeftDoubleClick(int x, int y, unsigned modifiers) override;
  void MiddleButton(int x, int y, bool down, unsigned modifiers) override;
  void RightButton(int x, int y, bool down, unsigned modifiers) override;
  bool TextDropped(int x, int y, const std::wstring& text) override;
  void PointerLeave() override;
  void Key(unsigned virtualKey, unsigned modifiers, bool down) override;
  void Character(char32_t character) override;
  void Composition(std::u16string_view text, std::size_t cursor) override;
  void CloseRequest() override;
  void Moved(int x, int y) override;
  void CaptureLost() override;
  void Activated(bool active) override;
  void DpiChanged(int dpi, int x, int y) override;

  void UpdateShown();
  CPoint LogicalPoint(int x, int y) const;

  HWND m_hwnd;
  CLayeredWindowNative m_native;
  // Text dropped on the window; revoked before m_native's window goes.
  std::unique_ptr<CTextDropTargetNative> m_drop;
  // The last composition as pushed, at its own scale; once parts were
  // pushed over it, a copy of the window's own (m_ownComposition).
  PixelBufferRef m_composition;
  std::shared_ptr<CPixelBuffer> m_ownComposition;
  // Parts went to the screen without it (at a DPI of the composition's own
  // scale).
  bool m_compositionBehind = false;
  int m_dpi;
  // The focus inside this window when it was last deactivated, given back
  // when it is activated again (after a dialog it opened has gone).
  HWND m_savedFocus = nullptr;
  bool m_visible = false;
  // Windows says so with WM_ACTIVATE; a window is not active before.
  bool m_active = false;
  bool m_shown = false;
  int m_presentedFrames = 0;
  // What screen readers ask of the window (WM_GETOBJECT) and are told.
  CAccessibleObjectNative m_accessibleObject;
  CWin32Accessible m_accessible;
};

// Windows' virtual key as the framework names it: the keys it knows keep
// their code (they are Windows' own), letters, digits and F1-F12 too,
// every other key is VK_UNKNOWN.
UINT VirtualKeyFromWin32(unsigned virtualKey);

}  // namespace quellor
