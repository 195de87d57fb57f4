#include "platform/InputRouter.h"

#include "platform/WindowSystem.h"

#include <cstdlib>

namespace quellor {

namespace {

// The pointer may wander this far from where it came to rest before the
// hover time starts again.
constexpr int kHoverSlop = 2;

bool EnabledUpToTop(HWND window) {
  for (HWND each = window; each != nullptr; each = each->parent) {
    if (!each->IsEnabled()) return false;
  }
  return true;
}

HWND HitTestChildren(HWND window, CPoint client) {
  for (HWND child : window->children) {
    if (!child->IsVisible() || !child->rect.PtInRect(client)) continue;
    if (child->windowClass == WindowClass::Static && (child->style & SS_NOTIFY) == 0) continue;
    return HitTestChildren(child, client - child->rect.TopLeft());
  }
  return window;
}

}  // namespace

void CInputRouter::Reset() {
  m_capture = nullptr;
  m_pointerTopLevel = nullptr;
  m_pointerClient = {};
  m_pointerInside = false;
  m_leftButtonDown = false;
  m_tracked = nullptr;
  m_trackFlags = 0;
  m_hoverTime = kDefaultHoverTimeMs;
  m_hoverAnchor = {};
  m_swallowReleaseOf = nullptr;
  m_modifiers = 0;
  m_doubleClickTopLevel = nullptr;
}

char32_t CInputRouter::CharacterForKey(UINT virtualKey, UINT modifiers, char32_t keyCharacter) {
  const bool control = (modifiers & kModifierControl) != 0 && (modifiers & kModifierAlt) == 0;
  if (control) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 1;
    if (virtualKey == VK_BACK) return 0x7F;
    if (virtualKey == VK_RETURN) return 10;
    return 0;
  }
  switch (virtualKey) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: return keyCharacter;
  }
}

HWND CInputRouter::HitTest(HWND topLevel, CPoint client) const {
  if (!m_system.IsWindow(topLevel)) return nullptr;
  return HitTestChildren(topLevel, client);
}

HWND CInputRouter::PointerWindow() const {
  if (!m_pointerInside || !m_system.IsWindow(m_pointerTopLevel)) return nullptr;
  return HitTest(m_pointerTopLevel, m_pointerClient);
}

CPoint CInputRouter::ToClient(HWND window) const {
  return m_pointerTopLevel->ScreenOrigin() + m_pointerClient - window->ScreenOrigin();
}

UINT CInputRouter::MouseFlags(UINT modifiers) const {
  UINT flags = m_leftButtonDown ? MK_LBUTTON : 0;
  if ((modifiers & kModifierShift) != 0) flags |= MK_SHIFT;
  if ((modifiers & kModifierControl) != 0) flags |= MK_CONTROL;
  return flags;
}

void CInputRouter::PostLeave() {
  HWND tracked = m_tracked;
  m_system.KillTimer(tracked, 0, CTimerQueue::Kind::Hover);
  m_tracked = nullptr;
  m_trackFlags = 0;
  m_system.Post(tracked, WM_MOUSELEAVE, 0, 0);
}

void CInputRouter::CheckLeave() {
  if (m_tracked == nullptr || (m_trackFlags & TME_LEAVE) == 0) return;
  // A window holding the capture hears of the leave once it lets go.
  if (m_capture == m_tracked) return;
  if (PointerWindow() != m_tracked) PostLeave();
}

void CInputRouter::PointerMove(HWND topLevel, CPoint client, UINT modifiers) {
  if (!m_system.IsWindow(topLevel)) return;
  m_pointerTopLevel = topLevel;
  m_pointerClient = client;
  // While a button is held the pointer's moves keep coming from outside.
  m_pointerInside = CRect(CPoint(0, 0), topLevel->rect.Size()).PtInRect(client);
  CheckLeave();
  HWND hit = m_pointerInside ? HitTest(topLevel, client) : nullptr;
  HWND target = m_capture != nullptr ? m_capture : hit;
  if (target == nullptr) return;
  if (m_capture == nullptr) {
    // A disabled window (or one inside a disabled dialog) gets no mouse input.
    if (!EnabledUpToTop(hit)) {
      m_system.SetCursor(StandardCursor(IDC_ARROW));
      return;
    }
    m_system.Send(hit, WM_SETCURSOR, reinterpret_cast<WPARAM>(hit), MakePointParam({int(HTCLIENT), int(WM_MOUSEMOVE)}));
  }
  if (m_tracked == hit && (m_trackFlags & TME_HOVER) != 0) {
    const CPoint screen = topLevel->ScreenOrigin() + client;
    if (std::abs(screen.x - m_hoverAnchor.x) > kHoverSlop || std::abs(screen.y - m_hoverAnchor.y) > kHoverSlop) {
      m_hoverAnchor = screen;
      m_system.SetTimer(hit, 0, m_hoverTime, CTimerQueue::Kind::Hover);
    }
  }
  m_system.Pump(MSG{target, WM_MOUSEMOVE, MouseFlags(modifiers), MakePointParam(ToClient(target)), 0});
  m_system.DispatchPosted();
}

void CInputRouter::PointerButton(HWND topLevel, CPoint client, bool down, UINT modifiers) {
  if (!m_system.IsWindow(topLevel)) return;
  m_pointerTopLevel = topLevel;
  m_pointerClient = client;
  m_pointerInside = true;
  m_leftButtonDown = down;
  // A window manager's move loop may keep the release to itself; a new
  // press means that drag is over either way.
  if (down) m_swallowReleaseOf = nullptr;
  if (!down && m_swallowReleaseOf == topLevel) {
    m_swallowReleaseOf = nullptr;
    return;
  }
  bool third = false;
  if (down && m_doubleClickTopLevel == topLevel) {
    const DesktopConventions conventions = m_system.Backend().Conventions();
    third = m_system.Now() - m_doubleClickTime <= conventions.doubleClickMs &&
            std::abs(client.x - m_doubleClickPoint.x) <= conventions.doubleClickDistance &&
            std::abs(client.y - m_doubleClickPoint.y) <= conventions.doubleClickDistance;
  }
  if (down) m_doubleClickTopLevel = nullptr;
  DeliverButton(topLevel, client, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, MouseFlags(modifiers));
  if (third && m_system.IsWindow(topLevel)) DeliverButton(topLevel, client, WM_LBUTTONTRIPLECLK, MouseFlags(modifiers));
}

void CInputRouter::DeliverButton(HWND topLevel, CPoint client, UINT message, UINT flags) {
  HWND hit = HitTest(topLevel, client);
  HWND target = m_capture != nullptr ? m_capture : hit;
  if (target == nullptr) return;
  if (m_capture == nullptr && !EnabledUpToTop(hit)) return;
  m_system.Pump(MSG{target, message, flags, MakePointParam(ToClient(target)), 0});
  m_system.DispatchPosted();
}

// A press or release other than the left button's plain ones, which need
// nothing of the left button's bookkeeping.
void CInputRouter::OtherButton(HWND topLevel, CPoint client, UINT message, UINT flags) {
  if (!m_system.IsWindow(topLevel)) return;
  m_pointerTopLevel = topLevel;
  m_pointerClient = client;
  m_pointerInside = true;
  DeliverButton(topLevel, client, message, flags);
}

void CInputRouter::PointerDoubleClick(HWND topLevel, CPoint client, UINT modifiers) {
  OtherButton(topLevel, client, WM_LBUTTONDBLCLK, MouseFlags(modifiers));
  // The double click may have ended the window.
  if (!m_system.IsWindow(topLevel)) return;
  m_doubleClickTopLevel = topLevel;
  m_doubleClickPoint = client;
  m_doubleClickTime = m_system.Now();
}

void CInputRouter::RightButton(HWND topLevel, CPoint client, bool down, UINT modifiers) {
  OtherButton(topLevel, client, down ? WM_RBUTTONDOWN : WM_RBUTTONUP, MouseFlags(modifiers) | (down ? MK_RBUTTON : 0));
}

void CInputRouter::MiddleButton(HWND topLevel, CPoint client, bool down, UINT modifiers) {
  OtherButton(topLevel, client, down ? WM_MBUTTONDOWN : WM_MBUTTONUP, MouseFlags(modifiers) | (down ? MK_MBUTTON : 0));
}

bool CInputRouter::DropText(HWND topLevel, CPoint client, const std::string& text) {
  if (!m_system.IsWindow(topLevel) || !topLevel->IsEnabled()) return false;
  HWND hit = HitTest(topLevel, client);
  if (hit == nullptr || !EnabledUpToTop(hit)) return false;
  const CPoint point = client + topLevel->ScreenOrigin() - hit->ScreenOrigin();
  const bool taken =
      m_system.Send(hit, WM_DROPTEXT, static_cast<WPARAM>(MakePointParam(point)), reinterpret_cast<LPARAM>(&text)) != 0;
  m_system.DispatchPosted();
  return taken;
}

void CInputRouter::PointerLeave(HWND topLevel) {
  if (m_pointerTopLevel != topLevel) return;
  m_pointerInside = false;
  CheckLeave();
  m_system.DispatchPosted();
}

void CInputRouter::Key(HWND topLevel, UINT virtualKey, UINT modifiers, char32_t keyCharacter, bool down) {
  m_modifiers = modifiers;
  if (!m_system.IsWindow(topLevel) || !topLevel->IsEnabled()) return;
  HWND focus = m_system.Focus();
  HWND target = (focus != nullptr && focus->TopLevel() == topLevel) ? focus : topLevel;
  MSG message{target, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, 1, m_system.Now()};
  if (m_system.PreTranslate(message)) return;
  m_system.Send(target, message.message, message.wParam, message.lParam);
  if (!down) return;
  // The character follows its key only when nobody took the key first, so
  // a dialog that eats Enter also keeps its character from the focus.
  const char32_t character = CharacterForKey(virtualKey, modifiers, keyCharacter);
  if (character != 0) m_system.Pump(MSG{target, WM_CHAR, character, 1, 0});
  m_system.DispatchPosted();
}

void CInputRouter::Characters(HWND topLevel, std::u32string_view text) {
  for (char32_t character : text) {
    if (!m_system.IsWindow(topLevel) || !topLevel->IsEnabled()) return;
    HWND focus = m_system.Focus();
    HWND target = (focus != nullptr && focus->TopLevel() == topLevel) ? focus : topLevel;
    m_system.Pump(MSG{target, WM_CHAR, character, 1, 0});
  }
  m_system.DispatchPosted();
}

void CInputRouter::Composition(HWND topLevel, const ImeComposition& composition) {
  if (!m_system.IsWindow(topLevel) || !topLevel->IsEnabled()) return;
  HWND focus = m_system.Focus();
  if (focus == nullptr || focus->TopLevel() != topLevel) return;
  m_system.Send(focus, WM_IME_COMPOSITION, 0, reinterpret_cast<LPARAM>(&composition));
  m_system.DispatchPosted();
}

bool CInputRouter::Track(const TRACKMOUSEEVENT& track) {
  HWND window = track.hwndTrack;
  if (!m_system.IsWindow(window)) return false;
  if ((track.dwFlags & TME_CANCEL) != 0) {
    if (m_tracked == window) {
      m_trackFlags &= ~track.dwFlags;
      if ((track.dwFlags & TME_HOVER) != 0) m_system.KillTimer(window, 0, CTimerQueue::Kind::Hover);
      if (m_trackFlags == 0) m_tracked = nullptr;
    }
    return true;
  }
  if (PointerWindow() != window) {
    // Asked while the pointer is elsewhere: the leave is due at once.
    if ((track.dwFlags & TME_LEAVE) != 0) m_system.Post(window, WM_MOUSELEAVE, 0, 0);
    return true;
  }
  if (m_tracked != nullptr && m_tracked != window) {
    m_system.KillTimer(m_tracked, 0, CTimerQueue::Kind::Hover);
    m_trackFlags = 0;
  }
  m_tracked = window;
  m_trackFlags |= track.dwFlags & (TME_HOVER | TME_LEAVE);
  if ((track.dwFlags & TME_HOVER) != 0) {
    m_hoverTime = track.dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTimeMs : track.dwHoverTime;
    m_hoverAnchor = m_pointerTopLevel->ScreenOrigin() + m_pointerClient;
    m_system.SetTimer(window, 0, m_hoverTime, CTimerQueue::Kind::Hover);
  }
  return true;
}

void CInputRouter::HoverTimerFired(HWND window) {
  if (m_tracked != window || (m_trackFlags & TME_HOVER) == 0) return;
  m_trackFlags &= ~TME_HOVER;
  if (m_trackFlags == 0) m_tracked = nullptr;
  if (PointerWindow() != window && m_capture != window) return;
  m_system.Post(window, WM_MOUSEHOVER, MouseFlags(0), MakePointParam(ToClient(window)));
}

HWND CInputRouter::SetCapture(HWND window) {
  HWND previous = m_capture;
  m_capture = m_system.IsWindow(window) ? window : nullptr;
  TellCapture(previous, m_capture);
  return previous;
}

void CInputRouter::ReleaseCapture() {
  if (m_capture == nullptr) return;
  HWND previous = m_capture;
  m_capture = nullptr;
  TellCapture(previous, nullptr);
  CheckLeave();
}

void CInputRouter::CaptureTakenAway(HWND topLevel) {
  if (m_capture == nullptr || !m_system.IsWindow(topLevel) || m_capture->TopLevel() != topLevel) return;
  HWND holder = m_capture;
  // The native window has lost it already: nothing to hand back there.
  m_capture = nullptr;
  m_leftButtonDown = false;
  m_system.Send(holder, WM_CAPTURECHANGED, 0, 0);
  CheckLeave();
  m_system.DispatchPosted();
}

// The native window holds the pointer while one of its windows has the
// capture; a capture passed within one top-level changes nothing there.
void CInputRouter::TellCapture(HWND before, HWND after) {
  ITopLevelBackend* from = before != nullptr ? before->TopLevel()->native.get() : nullptr;
  ITopLevelBackend* to = after != nullptr ? after->TopLevel()->native.get() : nullptr;
  if (from == to) return;
  if (from != nullptr) from->SetPointerCapture(false);
  if (to != nullptr) to->SetPointerCapture(true);
}

void CInputRouter::BeginMoveDrag(HWND topLevel) {
  if (!m_system.IsWindow(topLevel) || topLevel->native == nullptr) return;
  ReleaseCapture();
  if (m_leftButtonDown) m_swallowReleaseOf = topLevel;
  topLevel->native->BeginMoveDrag();
}

void CInputRouter::Forget(HWND window) {
  if (m_capture == window) {
    m_capture = nullptr;
    TellCapture(window, nullptr);
  }
  if (m_tracked == window) {
    m_tracked = nullptr;
    m_trackFlags = 0;
  }
  if (m_pointerTopLevel == window) {
    m_pointerTopLevel = nullptr;
    m_pointerInside = false;
  }
  if (m_swallowReleaseOf == window) m_swallowReleaseOf = nullptr;
  if (m_doubleClickTopLevel == window) m_doubleClickTopLevel = nullptr;
}

}  // namespace quellor
