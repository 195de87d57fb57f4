#pragma once

#include "platform/Geometry.h"
#include "platform/Messages.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quellor {

class CWindowSystem;

// Turns a top-level window's raw pointer and keyboard input into window
// messages: hit-testing among the child windows, capture, the cursor query,
// hover and leave tracking, and keyboard routing to the focus. Backends feed
// it; nothing here knows which backend does.
class CInputRouter {
 public:
  explicit CInputRouter(CWindowSystem& system) : m_system(system) {}

  // Input of one top-level window, in its client coordinates.
  void PointerMove(HWND topLevel, CPoint client, UINT modifiers);
  void PointerButton(HWND topLevel, CPoint client, bool down, UINT modifiers);
  void PointerLeave(HWND topLevel);
  // The second press of a double click with the left button, after its own
  // PointerButton press. A third press soon after it, close by, is a triple
  // click (WM_LBUTTONTRIPLECLK after its WM_LBUTTONDOWN): the router counts
  // it itself with the desktop's double-click time and distance, as no
  // backend reports one the same way.
  void PointerDoubleClick(HWND topLevel, CPoint client, UINT modifiers);
  // The right button, which asks for a context menu (DesktopConventions).
  void RightButton(HWND topLevel, CPoint client, bool down, UINT modifiers);
  // Text dropped at a point of a top-level window: it goes to the window
  // under the point as WM_DROPTEXT. True when that window took it.
  bool DropText(HWND topLevel, CPoint client, const std::string& text);
  // The middle button, which pastes the primary selection into text fields.
  void MiddleButton(HWND topLevel, CPoint client, bool down, UINT modifiers);
  // A key going down or up. keyCharacter is what the key types without
  // Control (0 for none); the router derives the character message.
  void Key(HWND topLevel, UINT virtualKey, UINT modifiers, char32_t keyCharacter, bool down);
  // Text committed by an input method or typed directly.
  void Characters(HWND topLevel, std::u32string_view text);
  // The input method's composition text changed (empty when it ended); it
  // goes to the focus.
  void Composition(HWND topLevel, const ImeComposition& composition);

  // The character message a key press gives: Backspace 8, Tab 9, Enter 13,
  // Escape 27, Ctrl+letter 1 to 26, else what the key types.
  static char32_t CharacterForKey(UINT virtualKey, UINT modifiers, char32_t keyCharacter);

  // The deepest visible window under a point of a top-level window. Static
  // controls without SS_NOTIFY let the point through.
  HWND HitTest(HWND topLevel, CPoint client) const;

  bool Track(const TRACKMOUSEEVENT& track);
  void HoverTimerFired(HWND window);

  // Modifier keys held, as of the last key event.
  UINT Modifiers() const { return m_modifiers; }

  HWND Capture() const { return m_capture; }
  HWND SetCapture(HWND window);
  void ReleaseCapture();
  // The desktop took the capture away from `topLevel` (its native window):
  // the window that held it hears WM_CAPTURECHANGED, and a pressed button
  // lets go without a click.
  void CaptureTakenAway(HWND topLevel);
  // The press being dispatched starts a window-manager move: its release
  // never reaches the window.
  void BeginMoveDrag(HWND topLevel);
  // The top-level window under the pointer, for the cursor.
  HWND PointerTopLevel() const { return m_pointerInside ? m_pointerTopLevel : nullptr; }
  void Forget(HWND window);
  void Reset();

 private:
  HWND PointerWindow() const;
  void CheckLeave();
  void TellCapture(HWND before, HWND after);
  void PostLeave();
  UINT MouseFlags(UINT modifiers) const;
  // A button message to the window holding the capture, else to the enabled
  // window under the point.
  void DeliverButton(HWND topLevel, CPoint client, UINT message, UINT flags);
  void OtherButton(HWND topLevel, CPoint client, UINT message, UINT flags);
  CPoint ToClient(HWND window) const;

  CWindowSystem& m_system;
  HWND m_capture = nullptr;
  HWND m_pointerTopLevel = nullptr;
  CPoint m_pointerClient;
  bool m_pointerInside = false;
  bool m_leftButtonDown = false;
  HWND m_tracked = nullptr;
  std::uint32_t m_trackFlags = 0;
  std::uint64_t m_hoverTime = kDefaultHoverTimeMs;
  CPoint m_hoverAnchor;
  HWND m_swallowReleaseOf = nullptr;
  UINT m_modifiers = 0;
  // The last double click, which the next press may make a triple one.
  HWND m_doubleClickTopLevel = nullptr;
  CPoint m_doubleClickPoint;
  std::uint64_t m_doubleClickTime = 0;
};

}  // namespace quellor
