#pragma once

#include "platform/Accessibility.h"
#include "platform/Backend.h"
#include "platform/Clipboard.h"
#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/PixelBuffer.h"
#include "platform/PopupMenu.h"
#include "platform/WindowData.h"
#include "platform/WindowStyles.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quellor {

// A window of our framework. The object is attached to a record in the
// window system's tree (m_hWnd), which holds the window's state; messages
// reach it as calls of one protected virtual handler per message. A handler
// decides whether the default processing runs by calling the base class's
// handler (or Default()). Handlers run on the user-interface thread only.
class CWnd : public IWindowObject {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object attached to the window, or nullptr (a template control that
  // no object is bound to).
  static CWnd* FromHandle(HWND window);

  // Attaches this object to an existing window (a template control): from
  // now on its messages come here. Calls PreSubclassWindow first. When the
  // object goes before its window, a control's window stays and answers from
  // its class again; a top-level window goes with its object.
  bool SubclassWindow(HWND window);
  // Called when the object is being attached to its window.
  virtual void PreSubclassWindow() {}
  // Sees every queued message (input, timers, posted messages) meant for
  // this window or one of its descendants before it is dispatched. True
  // means handled: the message is dropped.
  bool PreTranslateMessage(MSG* pMsg) override;

  // Tree.
  CWnd* GetParent() const;
  // Top-levels: the window this one was opened from (see CDialog), or
  // nullptr.
  CWnd* GetOwner() const;
  // The object bound to the child control `id`, or nullptr (no such
  // control, or one without an object).
  CWnd* GetDlgItem(int id) const;
  // The child control's window itself, object or not (nullptr for none).
  void GetDlgItem(int id, HWND* window) const;
  int GetDlgCtrlID() const;

  // Style.
  WindowStyle GetStyle() const;
  std::uint32_t GetExStyle() const;
  bool ModifyStyle(WindowStyle remove, WindowStyle add, UINT swpFlags = 0);
  bool ModifyStyleEx(std::uint32_t remove, std::uint32_t add, UINT swpFlags = 0);

  // Text, UTF-8. On a top-level window it is also the title. Setting it
  // sends WM_SETTEXT, which a text field takes as its new text.
  void SetWindowText(std::string_view text);
  std::string GetWindowText() const;
  int GetWindowTextLength() const;

  // Geometry. Window rectangles are in screen coordinates; a child's client
  // area is its whole rectangle.
  void GetWindowRect(CRect* rect) const;
  void GetClientRect(CRect* rect) const;
  void ScreenToClient(CPoint* point) const;
  void ScreenToClient(CRect* rect) const;
  void ClientToScreen(CPoint* point) const;
  void ClientToScreen(CRect* rect) const;
  // Position in the parent's client coordinates (screen for top-levels).
  // SWP_SHOWWINDOW / SWP_HIDEWINDOW change the window's visibility; the
  // z-order is never changed.
  bool SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void MoveWindow(int x, int y, int width, int height, bool repaint = true);

  // Visibility and enable state. ShowWindow returns whether the window was
  // visible before, and sends WM_SHOWWINDOW when the state changes;
  // EnableWindow returns whether it was disabled before, and sends
  // WM_ENABLE when the state changes.
  bool ShowWindow(int showCommand);
  // Hides a top-level window for the program at once (it takes no input and
  // owns no new dialog), while its pixels stay on the screen until another
  // of the program's top-level windows has shown a frame: a window handed
  // over to the next never leaves the screen empty in between.
  void HideOnceReplaced();
  bool IsWindowVisible() const;
  bool EnableWindow(bool enable = true);
  bool IsWindowEnabled() const;

  // Focus and capture.
  CWnd* SetFocus();
  static CWnd* GetFocus();
  // Whether this window's top-level shows where the focus is: only once the
  // player has moved it with the keyboard (Tab) there, as desktops do, so a
  // window used with the mouse shows no focus ring.
  bool IsFocusCueShown() const;
  CWnd* SetCapture();
  static CWnd* GetCapture();
  // Whether this window's top-level window is the desktop's active one (a
  // focused control of an inactive window keeps the focus, but shows no
  // caret). True where the backend does not say.
  bool IsTopLevelActive() const;

  // The caret of a text field (one for the whole thread), in this window's
  // client coordinates. The field draws it; creating it marks the field as
  // where typed text goes, for the input method.
  void CreateSolidCaret(int width, int height);
  static void SetCaretPos(CPoint point);
  // What this text field expects to be typed (the input method's hint).
  void SetInputPurpose(InputPurpose purpose);
  InputPurpose GetInputPurpose() const;

  // Window timers: WM_TIMER with the id every `elapse` milliseconds while
  // messages are dispatched. Setting an existing id restarts it.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* reserved = nullptr);
  bool KillTimer(UINT_PTR id);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Top-level windows only: shows the pixels as the window's whole look, at
  // pptDst (screen) or where the window is, and has them on the screen
  // before returning. The window takes their logical size: their pixel size
  // over their scale. The window keeps them: nobody draws into them after.
  // `sameOutline` promises the last push's outline (the pixels that are not
  // fully transparent; without a compositor those of half opacity and
  // more), which spares rebuilding the window's shape.
  bool UpdateLayeredWindow(const CPoint* pptDst, PixelBufferRef surface, bool sameOutline = false);
  // Top-level windows only: the same for a part of the window, as
  // UpdateLayeredWindowIndirect does with a dirty rectangle: `patch` holds
  // the new pixels of `area` (the window's logical pixels, at the scale of
  // the last push) and the rest of the window stays as it is, outline
  // included. False when the window system cannot update a part (nothing
  // pushed yet, another scale): push the whole surface then.
  bool UpdateLayeredWindowArea(PixelBufferRef patch, const CRect& area);
  void SetIcon(PixelBufferRef icon, bool big);
  // Top-level windows only: the icon at every size it comes in, smallest
  // first.
  void SetIconList(std::span<const PixelBufferRef> icons);
  // Pushed surfaces that have reached the screen (top-level windows).
  int GetPresentedFrameCount() const;
  // Device pixels per logical pixel of the display the window's top-level
  // is on (1 before it has a native window).
  int GetScaleFactor() const;
  // Whether a compositor blends the top-level's translucent pixels (true
  // before it has a native window).
  bool IsCompositionEnabled() const;
  // Modal message box owned by this window's top-level; the caption
  // defaults to the application's name. Returns IDOK, IDCANCEL, IDYES, IDNO.
  int MessageBox(std::string_view text, std::string_view caption = {}, UINT type = MB_OK);

  bool DestroyWindow();

  // What assistive technology is told about the window. The name replaces
  // the window text as the window's name (a button keeps its caption here
  // once the caption is cleared for drawing); the role replaces the one its
  // class gives.
  void SetAccessibleName(std::string_view name);
  std::string GetAccessibleName() const;
  void SetAccessibleRole(AccessibleRole role);
  void SetAccessibleDescription(std::string_view description);
  // The description from the window's class, style, text and state; kit
  // controls refine it (what they draw is what the user sees).
  void DescribeAccessible(AccessibleDescription& description) const override;
  // Assistive technology's editing of a text field, in characters (see
  // AccessibleSetSelection and AccessibleReplaceText); false when refused.
  // Windows that are no such field refuse.
  bool SelectAccessibleText(std::size_t anchor, std::size_t caret) override;
  bool ReplaceAccessibleText(std::size_t start, std::size_t end, std::string_view text) override;

 protected:
  // The one entry of messages; dispatches to the handlers below.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The built-in behaviour of the window's class for a message.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Default processing of the message being handled now.
  LRESULT Default();

  // The window text as its record holds it, without a copy: valid until the
  // text next changes.
  std::string_view GetWindowTextView() const;
  // A button's pushed and checked state, which its record holds: the same
  // that BM_GETSTATE, BM_SETSTATE, BM_GETCHECK and BM_SETCHECK read and set,
  // without a message.
  bool IsButtonPushed() const;
  void SetButtonPushed(bool pushed);
  bool IsButtonChecked() const;
  void SetButtonChecked(bool checked);

  virtual int OnCreate();
  virtual void OnDestroy() {}
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnMouseHover(UINT flags, CPoint point);
  virtual void OnMouseLeave();
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnMButtonDown(UINT flags, CPoint point);
  virtual void OnMButtonUp(UINT flags, CPoint point);
  // The third press of a triple click, after its own OnLButtonDown.
  virtual void OnLButtonTripleClk(UINT flags, CPoint point);
  // The right button. By default one of them asks for the context menu
  // (WM_CONTEXTMENU), as the desktop does it: GTK on the press, Windows on
  // the release.
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  // The context menu of `window` (this one or a child that showed none) at
  // a screen point, or at (-1, -1) when the keyboard asked. By default a
  // child passes it to its parent.
  virtual void OnContextMenu(CWnd* window, CPoint screen);
  // WM_ACTIVATE: this window's top-level window became the active one
  // (WA_ACTIVE) or stopped being it (WA_INACTIVE).
  virtual void OnActivate(UINT state);
  // Text dropped on the window at a client point; true when it took it.
  // Nothing takes it by default.
  virtual bool OnDropText(CPoint point, const std::string& text);
  // True when the handler set the cursor.
  virtual bool OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  virtual void OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags);
  virtual void OnKeyUp(UINT virtualKey, UINT repeatCount, UINT flags);
  // Characters are Unicode code points: 1-31 control codes (Backspace 8,
  // Ctrl+letter 1-26), printable ASCII, and 128 and above for the rest.
  virtual void OnChar(UINT character, UINT repeatCount, UINT flags);
  // The input method's composition changed (empty: it ended). Committed
  // text comes as characters.
  virtual void OnImeComposition(const ImeComposition& composition);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnEnable(bool enable);
  // WM_SHOWWINDOW: the window's own visibility changed (it is already shown
  // or hidden).
  virtual void OnShowWindow(bool show);
  // The window lost the mouse capture without a release of its own: the
  // desktop took it (another program, a system menu). `newCapture` is the
  // window that has it now, or nullptr.
  virtual void OnCaptureChanged(CWnd* newCapture);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnClose();
  virtual void OnSysCommand(UINT id, LPARAM lParam);
  // A control's notification (BN_CLICKED ...) or a dialog command. True
  // when handled.
  virtual bool OnCommand(int id, UINT code);

 private:
  void DetachFromWindow() override { m_hWnd = nullptr; }

  const MSG* m_currentMessage = nullptr;
};

// Hover and leave notifications for one window, as the image button asks
// for them. Returns false for a window that does not exist.
bool TrackMouseEvent(TRACKMOUSEEVENT* track);
HCURSOR LoadCursor(const void* module, int cursorId);
bool DestroyCaret();
// The state of VK_SHIFT, VK_CONTROL or VK_MENU as of the input being
// handled: negative while the key is held.
short GetKeyState(int virtualKey);
// Milliseconds on the window system's clock.
std::uint64_t GetTickCount64();
// The desktop's warning sound; the type is ignored.
bool MessageBeep(UINT type);
// The desktop's clipboard and selections, or nullptr without one.
IClipboardService* GetClipboardService();
// How the desktop's own fields and menus behave (the defaults without a
// backend).
DesktopConventions GetDesktopConventions();
HCURSOR SetCursor(HCURSOR cursor);
bool ReleaseCapture();
// The primary monitor's work area in screen coordinates.
CRect GetWorkArea();
// Where a top-level window of `size` stands centred on `owner`'s window (on
// the work area without an owner), moved into the work area as far as it
// fits there.
CPoint CenteredPosition(const CWnd* owner, CSize size);
// Windows of this framework have no frame or caption area, so the window
// rectangle for a client rectangle is the client rectangle itself.
bool AdjustWindowRect(CRect* rect, WindowStyle style, bool hasMenu);

}  // namespace quellor
