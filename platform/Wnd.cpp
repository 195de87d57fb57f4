/*
 * Gives programs an object over a window record that the window system owns. Methods reach the
 * record through m_hWnd and check it with Alive before they touch it, so an object whose window
 * has gone answers with a neutral value. Messages come in through WindowProc, which notes the
 * current one and calls its handler; the base handlers pass it to the window class's own behaviour
 * through Default. SubclassWindow ties object and record together, and the destructor unties them.
 * The free functions mostly forward to the same window system.
 */
#include "platform/Wnd.h"

#include "platform/WindowSystem.h"

#include <algorithm>
#include <utility>

namespace quellor {

namespace {

CWindowSystem& System() { return CWindowSystem::Get(); }

bool Alive(HWND window) { return System().IsWindow(window); }

// Gives null for a zero parameter, for a window that has gone and for a record without an object,
// so handlers that take a CWnd* have to allow for null.
CWnd* FromParam(WPARAM param) { return CWnd::FromHandle(reinterpret_cast<HWND>(param)); }

}  // namespace

CWnd::~CWnd() {
  // The record may have passed to another object through SubclassWindow, and then it is not this
  // one's to release.
  if (Alive(m_hWnd) && m_hWnd->object == this) {
    // Messages must not reach a half-destroyed object: a control's window
    // answers from its class from now on; a top-level window goes.
    HWND window = m_hWnd;
    // Cleared before the tree is destroyed below, so this window's own WM_DESTROY takes the
    // default processing and OnDestroy is not called from here. Children with objects of their own
    // still hear theirs.
    window->object = nullptr;
    m_hWnd = nullptr;
    if (window->parent == nullptr) System().DestroyWindowTree(window);
  }
}

// Every object attached to a record is a CWnd.
CWnd* CWnd::FromHandle(HWND window) { return Alive(window) ? static_cast<CWnd*>(window->object) : nullptr; }

// An object serves one window at a time: it refuses a second while m_hWnd is set. A record
// likewise has one object, so the former one is told to let go before this one moves in.
bool CWnd::SubclassWindow(HWND window) {
  if (!Alive(window) || m_hWnd != nullptr) return false;
  if (window->object != nullptr && window->object != this) window->object->DetachFromWindow();
  m_hWnd = window;
  window->object = this;
  // Called last, when both pointers are in place, so an override can already use the window and
  // receive its messages.
  PreSubclassWindow();
  return true;
}

bool CWnd::PreTranslateMessage(MSG*) { return false; }

CWnd* CWnd::GetParent() const { return Alive(m_hWnd) ? FromHandle(m_hWnd->parent) : nullptr; }

CWnd* CWnd::GetOwner() const { return Alive(m_hWnd) ? FromHandle(m_hWnd->owner) : nullptr; }

CWnd* CWnd::GetDlgItem(int id) const {
  if (!Alive(m_hWnd)) return nullptr;
  // Looks at direct children only. Null can also mean that the control exists but has no object
  // attached; the overload below returns its handle even then.
  return FromHandle(m_hWnd->Child(id));
}

void CWnd::GetDlgItem(int id, HWND* window) const {
  if (window != nullptr) *window = Alive(m_hWnd) ? m_hWnd->Child(id) : nullptr;
}

int CWnd::GetDlgCtrlID() const { return Alive(m_hWnd) ? m_hWnd->id : 0; }

WindowStyle CWnd::GetStyle() const { return Alive(m_hWnd) ? m_hWnd->style : 0; }

std::uint32_t CWnd::GetExStyle() const { return Alive(m_hWnd) ? m_hWnd->exStyle : 0; }

bool CWnd::ModifyStyle(WindowStyle remove, WindowStyle add, UINT) {
  if (!Alive(m_hWnd)) return false;
  // Bits are removed before others are added, so one named in both ends up set: style 0x3 with
  // remove 0xFF and add 0x9 gives 0x9.
  const WindowStyle style = (m_hWnd->style & ~remove) | add;
  if (style == m_hWnd->style) return false;
  // Only the record changes, with no message and no call to the native window. Visibility and
  // enable state therefore go through ShowWindow and EnableWindow, which do both.
  m_hWnd->style = style;
  return true;
}

bool CWnd::ModifyStyleEx(std::uint32_t remove, std::uint32_t add, UINT) {
  if (!Alive(m_hWnd)) return false;
  const std::uint32_t style = (m_hWnd->exStyle & ~remove) | add;
  if (style == m_hWnd->exStyle) return false;
  m_hWnd->exStyle = style;
  return true;
}

void CWnd::SetWindowText(std::string_view text) {
  // The message carries the address of the local view, which is good only while the call lasts. It
  // has to be sent, not posted.
  if (Alive(m_hWnd)) SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
}

std::string CWnd::GetWindowText() const { return Alive(m_hWnd) ? m_hWnd->text : std::string(); }

// The view points into the record's own text, so it is valid only until the text changes or the
// window goes. GetWindowText returns a copy that can be kept.
std::string_view CWnd::GetWindowTextView() const { return Alive(m_hWnd) ? std::string_view(m_hWnd->text) : ""; }

bool CWnd::IsButtonPushed() const { return Alive(m_hWnd) && m_hWnd->buttonPushed; }

void CWnd::SetButtonPushed(bool pushed) {
  if (Alive(m_hWnd)) m_hWnd->buttonPushed = pushed;
}

bool CWnd::IsButtonChecked() const { return Alive(m_hWnd) && m_hWnd->buttonChecked; }

void CWnd::SetButtonChecked(bool checked) {
  if (Alive(m_hWnd)) m_hWnd->buttonChecked = checked;
}

// Counts bytes of UTF-8 and not characters: "é" has length 2.
int CWnd::GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }

// The record keeps its corner in the parent's coordinates, so the screen position is the sum of
// the corners up to the top-level. A 30 by 15 child at (10,20) in a top-level at (100,50) gives
// the rectangle from (110,70) to (140,85). Without a window the result is an empty rectangle.
void CWnd::GetWindowRect(CRect* rect) const {
  if (rect == nullptr) return;
  if (!Alive(m_hWnd)) {
    *rect = CRect();
    return;
  }
  *rect = CRect(m_hWnd->ScreenOrigin(), m_hWnd->rect.Size());
}

void CWnd::GetClientRect(CRect* rect) const {
  if (rect == nullptr) return;
  *rect = Alive(m_hWnd) ? CRect(CPoint(0, 0), m_hWnd->rect.Size()) : CRect();
}

void CWnd::ScreenToClient(CPoint* point) const {
  if (point != nullptr && Alive(m_hWnd)) *point = *point - m_hWnd->ScreenOrigin();
}

void CWnd::ScreenToClient(CRect* rect) const {
  if (rect == nullptr || !Alive(m_hWnd)) return;
  const CPoint origin = m_hWnd->ScreenOrigin();
  rect->OffsetRect(-origin.x, -origin.y);
}

void CWnd::ClientToScreen(CPoint* point) const {
  if (point != nullptr && Alive(m_hWnd)) *point = *point + m_hWnd->ScreenOrigin();
}

void CWnd::ClientToScreen(CRect* rect) const {
  if (rect != nullptr && Alive(m_hWnd)) rect->OffsetRect(m_hWnd->ScreenOrigin());
}

// The window to insert after is ignored: the order of siblings does not change here.
bool CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
  if (!Alive(m_hWnd)) return false;
  CRect rect = m_hWnd->rect;
  if ((flags & SWP_NOMOVE) == 0) rect = CRect(CPoint(x, y), rect.Size());
  // A negative width or height becomes 0, so the record never takes a negative size from here.
  if ((flags & SWP_NOSIZE) == 0) rect = CRect(rect.TopLeft(), CSize(cx < 0 ? 0 : cx, cy < 0 ? 0 : cy));
  const bool moved = rect.TopLeft() != m_hWnd->rect.TopLeft();
  const bool resized = rect.Size() != m_hWnd->rect.Size();
  m_hWnd->rect = rect;
  // Only the position goes to the native window. A top-level's size on the screen follows the
  // surface that UpdateLayeredWindow pushes.
  if (moved && m_hWnd->native != nullptr) m_hWnd->native->Move(rect.TopLeft());
  if ((moved || resized) && m_hWnd->parent != nullptr) NotifyAccessible(m_hWnd, AccessibleChange::Bounds);
  // Showing comes after the move, so the window appears in its new place. With both flags given,
  // hiding comes last and wins.
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(SW_SHOWNA);
  if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(SW_HIDE);
  return true;
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool) {
  SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns whether the window was visible before, not whether the call worked. Every command other
// than SW_HIDE counts as showing.
bool CWnd::ShowWindow(int showCommand) {
  if (!Alive(m_hWnd)) return false;
  const bool wasVisible = m_hWnd->IsVisible();
  const bool show = showCommand != SW_HIDE;
  if (show) {
    m_hWnd->style |= WS_VISIBLE;
  } else {
    m_hWnd->style &= ~WS_VISIBLE;
  }
  // The style already holds the new state when the messages below go out. A call that changes
  // nothing ends here, so WM_SHOWWINDOW is sent only for a real change.
  if (wasVisible == show) return wasVisible;
  if (m_hWnd->native != nullptr) m_hWnd->native->SetVisible(show);
  NotifyAccessible(m_hWnd, AccessibleChange::Visibility);
  SendMessage(WM_SHOWWINDOW, show ? 1 : 0, 0);
  return wasVisible;
}

void CWnd::HideOnceReplaced() {
  if (!Alive(m_hWnd) || !m_hWnd->IsVisible()) return;
  // A child has no native window whose pixels could linger, so it is hidden at once.
  if (m_hWnd->parent != nullptr || m_hWnd->native == nullptr) {
    ShowWindow(SW_HIDE);
    return;
  }
  // From here on the window counts as hidden for the program, with the same notices as in
  // ShowWindow. The native window stays on the screen until the window system finds another
  // top-level with a presented frame.
  m_hWnd->style &= ~WS_VISIBLE;
  NotifyAccessible(m_hWnd, AccessibleChange::Visibility);
  SendMessage(WM_SHOWWINDOW, 0, 0);
  System().HideOnceReplaced(m_hWnd);
}

bool CWnd::IsWindowVisible() const {
  if (!Alive(m_hWnd)) return false;
  // The window's own bit is not enough: a button with WS_VISIBLE in a hidden dialog is not
  // visible.
  for (HWND each = m_hWnd; each != nullptr; each = each->parent) {
    if (!each->IsVisible()) return false;
  }
  return true;
}

bool CWnd::EnableWindow(bool enable) {
  if (!Alive(m_hWnd)) return false;
  const bool wasDisabled = !m_hWnd->IsEnabled();
  // Returns the former state, true for disabled, and not success. Disabling a window that is
  // already disabled returns true here without a message.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    m_hWnd->style &= ~WS_DISABLED;
  } else {
    m_hWnd->style |= WS_DISABLED;
    // A disabled window takes no mouse input, so it must not keep the capture and hold the mouse
    // back from the others.
    if (System().Input().Capture() == m_hWnd) System().Input().ReleaseCapture();
  }
  if (m_hWnd->native != nullptr) m_hWnd->native->SetEnabled(enable);
  NotifyAccessible(m_hWnd, AccessibleChange::Enabled);
  SendMessage(WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool CWnd::IsWindowEnabled() const { return Alive(m_hWnd) && m_hWnd->IsEnabled(); }

CWnd* CWnd::SetFocus() {
  // Read before the change, which replaces the focus at once. It is null when no window had the
  // focus or the one that had it has no object.
  CWnd* previous = GetFocus();
  if (Alive(m_hWnd)) System().SetFocus(m_hWnd);
  return previous;
}

CWnd* CWnd::GetFocus() { return FromHandle(System().Focus()); }

bool CWnd::IsFocusCueShown() const { return Alive(m_hWnd) && m_hWnd->TopLevel()->focusCues; }

CWnd* CWnd::SetCapture() {
  if (!Alive(m_hWnd)) return nullptr;
  return FromHandle(System().Input().SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture() { return FromHandle(System().Input().Capture()); }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
  if (!Alive(m_hWnd)) return 0;
  // The callback argument is ignored. This kind makes RunDueTimers deliver the timer as WM_TIMER,
  // which ends in OnTimer.
  System().SetTimer(m_hWnd, id, elapse, CTimerQueue::Kind::Window);
  return id;
}

bool CWnd::KillTimer(UINT_PTR id) { return Alive(m_hWnd) && System().KillTimer(m_hWnd, id, CTimerQueue::Kind::Window); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  // No check is needed before the call, as Send answers 0 for a null or dead handle.
  return System().Send(m_hWnd, message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!Alive(m_hWnd)) return false;
  System().Post(m_hWnd, message, wParam, lParam);
  return true;
}

bool CWnd::UpdateLayeredWindow(const CPoint* pptDst, PixelBufferRef surface, bool sameOutline) {
  if (!Alive(m_hWnd) || m_hWnd->native == nullptr || surface == nullptr) return false;
  const CPoint position = pptDst != nullptr ? *pptDst : m_hWnd->rect.TopLeft();
  // The surface decides the size, in logical units. It has to be read before the next line moves
  // the pointer away. Without pptDst the window stays where the record says it is.
  m_hWnd->rect = CRect(position, CSize(surface->LogicalWidth(), surface->LogicalHeight()));
  m_hWnd->native->PushSurface(std::move(surface), position, sameOutline);
  // As with the desktop's layered windows, the new look is on the screen
  // when the call returns.
  m_hWnd->native->Present();
  return true;
}

bool CWnd::UpdateLayeredWindowArea(PixelBufferRef patch, const CRect& area) {
  if (!Alive(m_hWnd) || m_hWnd->native == nullptr || patch == nullptr || area.IsRectEmpty()) return false;
  // The patch has to cover the area exactly, measured in logical units; it is not stretched or
  // clipped to fit.
  if (patch->LogicalWidth() != area.Width() || patch->LogicalHeight() != area.Height()) return false;
  // When the backend turns the patch down, nothing is presented and the caller learns it from the
  // result. The patch has been given away by then.
  if (!m_hWnd->native->PushSurfaceArea(std::move(patch), area)) return false;
  m_hWnd->native->Present();
  return true;
}

void CWnd::SetIcon(PixelBufferRef icon, bool big) {
  if (Alive(m_hWnd) && m_hWnd->native != nullptr) m_hWnd->native->SetIcon(std::move(icon), big);
}

void CWnd::SetIconList(std::span<const PixelBufferRef> icons) {
  if (Alive(m_hWnd) && m_hWnd->native != nullptr) m_hWnd->native->SetIconList(icons);
}

int CWnd::GetPresentedFrameCount() const {
  return Alive(m_hWnd) && m_hWnd->native != nullptr ? m_hWnd->native->PresentedFrames() : 0;
}

int CWnd::GetScaleFactor() const {
  if (!Alive(m_hWnd)) return 1;
  const ITopLevelBackend* native = m_hWnd->TopLevel()->native.get();
  // Callers can divide by the result, since it is at least 1 even if the backend reports 0.
  return native != nullptr ? std::max(1, native->ScaleFactor()) : 1;
}

bool CWnd::IsCompositionEnabled() const {
  if (!Alive(m_hWnd)) return true;
  const ITopLevelBackend* native = m_hWnd->TopLevel()->native.get();
  // A window without a native top-level counts as composited, as does an object without a window
  // above.
  return native == nullptr || native->IsComposited();
}

int CWnd::MessageBox(std::string_view text, std::string_view caption, UINT type) {
  std::string title(caption);
  if (title.empty()) title = System().DefaultCaption();
  // The box is owned by the top-level window, even when a control inside it asks.
  HWND owner = Alive(m_hWnd) ? m_hWnd->TopLevel() : nullptr;
  return System().Backend().MessageBox(owner, text, title, type);
}

bool CWnd::DestroyWindow() {
  if (!Alive(m_hWnd)) return false;
  System().DestroyWindowTree(m_hWnd);
  return true;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  MSG current{m_hWnd, message, wParam, lParam, 0};
  // A handler may send its own window another message, which enters this method again. The outer
  // message is kept and put back on every way out, so after a nested WM_SETTEXT, Default in
  // OnLButtonDown again means the button message. The restore writes to this object, which must
  // therefore outlive the call.
  const MSG* outer = m_currentMessage;
  m_currentMessage = &current;
  struct Restore {
    CWnd* self;
    const MSG* outer;
    ~Restore() { self->m_currentMessage = outer; }
  } restore{this, outer};

  // Decoded for each message, but used only by the mouse cases and WM_CONTEXTMENU. Elsewhere
  // lParam means something else and the point is ignored.
  const CPoint point = PointFromParam(lParam);
  switch (message) {
    case WM_CREATE: return OnCreate();
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), point); return 0;
    case WM_MOUSEHOVER: OnMouseHover(static_cast<UINT>(wParam), point); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), point); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), point); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), point); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wParam), point); return 0;
    case WM_MBUTTONUP: OnMButtonUp(static_cast<UINT>(wParam), point); return 0;
    case WM_LBUTTONTRIPLECLK: OnLButtonTripleClk(static_cast<UINT>(wParam), point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), point); return 0;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), point); return 0;
    case WM_CONTEXTMENU: OnContextMenu(FromParam(wParam), point); return 0;
    case WM_ACTIVATE: OnActivate(static_cast<UINT>(wParam)); return 0;
    case WM_DROPTEXT:
      // The point travels in wParam here because lParam holds the address of the text. The string
      // belongs to the sender and must live until the call returns.
      return OnDropText(PointFromParam(static_cast<LPARAM>(wParam)), *reinterpret_cast<const std::string*>(lParam)) ? 1
                                                                                                                    : 0;
    case WM_IME_COMPOSITION: OnImeComposition(*reinterpret_cast<const ImeComposition*>(lParam)); return 0;
    case WM_SETCURSOR:
      // Two 16-bit values are packed into lParam: 0x02000001 gives 1 from the low half and 0x0200
      // from the high half.
      return OnSetCursor(FromParam(wParam), static_cast<UINT>(lParam & 0xFFFF),
                         static_cast<UINT>((lParam >> 16) & 0xFFFF))
                 ? 1
                 : 0;
    // For the three key messages the low 16 bits of lParam become the second argument. The third
    // is fixed at 0, so handlers cannot read anything from it.
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), 0); return 0;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), 0); return 0;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), 0); return 0;
    case WM_SETFOCUS: OnSetFocus(FromParam(wParam)); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromParam(wParam)); return 0;
    case WM_ENABLE: OnEnable(wParam != 0); return 0;
    case WM_SHOWWINDOW: OnShowWindow(wParam != 0); return 0;
    // This message names the window in lParam, unlike the focus messages, which use wParam.
    case WM_CAPTURECHANGED: OnCaptureChanged(FromParam(static_cast<WPARAM>(lParam))); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;
    case WM_COMMAND: return OnCommand(CommandIdFromParam(wParam), CommandCodeFromParam(wParam)) ? 1 : 0;
    // Messages without a handler of their own, WM_SETTEXT among them, go directly to the class's
    // behaviour.
    default: return DefWindowProc(message, wParam, lParam);
  }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the message being handled with its original parameters, whatever arguments an override
// passed to the base handler. Outside WindowProc there is no such message and the result is 0.
LRESULT CWnd::Default() {
  if (m_currentMessage == nullptr) return 0;
  const MSG current = *m_currentMessage;
  return DefaultWindowProc(m_hWnd, current.message, current.wParam, current.lParam);
}

// The base handlers leave their parameters unnamed because Default takes them from
// m_currentMessage. An override that still wants the class's behaviour calls its base; one that
// does not call it replaces that behaviour.
int CWnd::OnCreate() { return static_cast<int>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonTripleClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnActivate(UINT) { Default(); }
bool CWnd::OnDropText(CPoint, const std::string&) { return Default() != 0; }
void CWnd::OnImeComposition(const ImeComposition&) { Default(); }
bool CWnd::OnSetCursor(CWnd*, UINT, UINT) { return Default() != 0; }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(bool) { Default(); }
void CWnd::OnShowWindow(bool) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
// Does not go through Default: false makes WindowProc answer 0, which tells the sender that the
// command was not handled.
bool CWnd::OnCommand(int, UINT) { return false; }

bool TrackMouseEvent(TRACKMOUSEEVENT* track) { return track != nullptr && CWindowSystem::Get().Input().Track(*track); }

HCURSOR LoadCursor(const void*, int cursorId) { return StandardCursor(cursorId); }

void CWnd::CreateSolidCaret(int width, int height) {
  if (Alive(m_hWnd)) System().CreateCaret(m_hWnd, CSize(width, height));
}

// Moves the one caret there is, whichever window owns it, and takes the point in that owner's
// coordinates.
void CWnd::SetCaretPos(CPoint point) { System().SetCaretPos(point); }

void CWnd::SetInputPurpose(InputPurpose purpose) {
  if (!Alive(m_hWnd)) return;
  m_hWnd->inputPurpose = purpose;
  // Only the caret owner's purpose is with the input method now. For another field the record is
  // enough, as it is read when that field creates its caret.
  if (System().CaretOwner() == m_hWnd) System().UpdateTextInput();
}

InputPurpose CWnd::GetInputPurpose() const { return Alive(m_hWnd) ? m_hWnd->inputPurpose : InputPurpose::FreeForm; }

bool CWnd::IsTopLevelActive() const {
  if (!Alive(m_hWnd)) return false;
  const ITopLevelBackend* native = m_hWnd->TopLevel()->native.get();
  // Without a native window there is nothing that could be inactive, so the answer is true.
  return native == nullptr || native->IsActive();
}

bool TrackPopupMenu(std::span<const PopupMenuItem> items, CPoint screen, CWnd& owner) {
  if (!Alive(owner.m_hWnd)) return false;
  HWND topLevel = owner.m_hWnd->TopLevel();
  if (topLevel->native == nullptr) return false;
  // The menu position is passed relative to the top-level window: screen (150,130) with the
  // top-level at (100,100) becomes (50,30).
  return topLevel->native->TrackPopupMenu(owner.m_hWnd, screen - topLevel->ScreenOrigin(), items);
}

bool DestroyCaret() {
  // Asked before the call below, which clears the owner.
  const bool had = CWindowSystem::Get().CaretOwner() != nullptr;
  CWindowSystem::Get().DestroyCaret();
  return had;
}

short GetKeyState(int virtualKey) {
  const UINT modifiers = CWindowSystem::Get().Input().Modifiers();
  UINT bit = 0;
  if (virtualKey == static_cast<int>(VK_SHIFT)) bit = kModifierShift;
  if (virtualKey == static_cast<int>(VK_CONTROL)) bit = kModifierControl;
  if (virtualKey == static_cast<int>(VK_MENU)) bit = kModifierAlt;
  // A held key sets the top bit, which makes the short negative, so callers can test for less than
  // 0. For keys other than the three modifiers bit stays 0 and the answer is 0.
  return (modifiers & bit) != 0 ? static_cast<short>(0x8000) : 0;
}

// This is the backend's clock, the same one that drives the timers, and it reads 0 while no
// backend is installed.
std::uint64_t GetTickCount64() { return CWindowSystem::Get().Now(); }

bool MessageBeep(UINT) {
  if (!CWindowSystem::Get().HasBackend()) return false;
  CWindowSystem::Get().Backend().Beep();
  return true;
}

IClipboardService* GetClipboardService() {
  return CWindowSystem::Get().HasBackend() ? CWindowSystem::Get().Backend().Clipboard() : nullptr;
}

DesktopConventions GetDesktopConventions() {
  return CWindowSystem::Get().HasBackend() ? CWindowSystem::Get().Backend().Conventions() : DesktopConventions{};
}

HCURSOR SetCursor(HCURSOR cursor) { return CWindowSystem::Get().SetCursor(cursor); }

bool ReleaseCapture() {
  CWindowSystem::Get().Input().ReleaseCapture();
  return true;
}

// Needs an installed backend, since Backend() throws without one.
CRect GetWorkArea() { return CWindowSystem::Get().Backend().GetWorkArea(); }

CPoint CenteredPosition(const CWnd* owner, CSize size) {
  const CRect work = GetWorkArea();
  CRect area = work;
  if (owner != nullptr && Alive(owner->m_hWnd)) owner->GetWindowRect(&area);
  // In a work area of 1920 by 1080 a 400 by 300 window without an owner lands at (760,390). Over a
  // 200 by 100 owner at (0,0) both coordinates come out as -100, and the limits below bring them
  // back to 0.
  CPoint position(area.left + (area.Width() - size.cx) / 2, area.top + (area.Height() - size.cy) / 2);
  // The far edges first, so that a window larger than the work area keeps
  // its top-left corner on it.
  position.x = std::max(std::min(position.x, work.right - size.cx), work.left);
  position.y = std::max(std::min(position.y, work.bottom - size.cy), work.top);
  return position;
}

// Windows here have no frame or caption outside the client area, so the client rectangle is
// already the window rectangle and stays unchanged.
bool AdjustWindowRect(CRect* rect, WindowStyle, bool) { return rect != nullptr; }

}  // namespace quellor
