#pragma once

#include "platform/Accessibility.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "platform/PixelBuffer.h"
#include "platform/PopupMenu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quellor {

// A text field of a top-level window has the keyboard focus: where its caret
// is (the window's client coordinates) and what it expects to be typed.
struct TextInputState {
  CRect caret;
  InputPurpose purpose = InputPurpose::FreeForm;
};

// How the platform's own text fields and menus behave where desktops differ,
// so that the framework's behave like them. The defaults are GTK's.
struct DesktopConventions {
  // A context menu opens on the right button's press (GTK) or its release
  // (Windows).
  bool contextMenuOnPress = true;
  // Ctrl+Right and Ctrl+Delete reach the end of the next word (GTK) or the
  // start of the next one (Windows).
  bool wordMovesToWordEnd = true;
  // Text fields undo their last edit with Ctrl+Z and offer 撤消 in their
  // menu (Windows' edit control; a GTK 3 entry has no undo).
  bool textUndo = false;
  // A press counts as the next of a double or triple click within this time
  // and distance (each way) of the press before it: the desktop's settings.
  unsigned doubleClickMs = 400;
  int doubleClickDistance = 5;
};

// The native side of one top-level window. Child windows never have one:
// they exist only in the window system's tree and are seen through the
// surface their dialog pushes.
class ITopLevelBackend {
 public:
  virtual ~ITopLevelBackend() = default;

  virtual void SetTitle(std::string_view utf8) = 0;
  // The backend keeps what it needs of the icon's pixels (nullptr: none).
  virtual void SetIcon(PixelBufferRef image, bool big) = 0;
  // The window's icon at every size it comes in, smallest first; the desktop
  // picks the size it shows (task bar, window switcher). Shown beside what
  // SetIcon gave.
  virtual void SetIconList(std::span<const PixelBufferRef> images) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Tells the desktop that the window is modal. Input to the other windows
  // is not redirected to it: the framework disables them itself.
  virtual void SetModal(bool modal) = 0;
  // The window takes input (true) or not (false, the owner of a running
  // modal dialog): a desktop that knows disabled windows refuses them
  // clicks and activation itself. Called before a dialog that disabled its
  // owner goes, so the desktop hands the activation back to the owner.
  virtual void SetEnabled(bool /*enabled*/) {}
  // The window this one belongs to (a dialog's owner), or nullptr: the
  // desktop keeps it above its owner, a click on the owner never raises the
  // owner over it, and it opens as a dialog of the owner's. Set before the
  // window is first shown.
  virtual void SetOwner(ITopLevelBackend* owner) = 0;
  virtual void Move(CPoint screenPosition) = 0;
  // Makes the pixels the window's whole look, their top-left corner at the
  // screen position; the window takes their logical size (their pixel size
  // divided by their scale). The backend keeps them as long as it likes.
  // `sameOutline`: the caller knows that the surface has the last pushed
  // one's outline (the same pixels at or above the alpha the window's shape
  // is cut at), so the shape need not be rebuilt.
  virtual void PushSurface(PixelBufferRef surface, CPoint screenPosition, bool sameOutline) = 0;
  // Replaces the part `area` (logical pixels of the window) of the last
  // pushed surface by `patch`, pixels of the area's logical size at that
  // surface's scale, and has only that part drawn again: the window keeps
  // its place, size and outline. False, with nothing done, where the
  // backend cannot (no surface pushed yet, another scale, an area outside
  // it): the caller pushes the whole surface instead.
  virtual bool PushSurfaceArea(PixelBufferRef /*patch*/, const CRect& /*area*/) { return false; }
  // Puts the last pushed surface on the screen before it returns, so that
  // it shows even while the thread then blocks. A window that is not mapped
  // yet shows it as soon as it is.
  virtual void Present() = 0;
  // Hands the pointer to the window manager's move loop, starting from the
  // press being dispatched now.
  virtual void BeginMoveDrag() = 0;
  // A control of the window holds the pointer (true) from a press on until
  // it lets go (false): moves and the release outside the window still come
  // to it. A window system that grabs the pointer for the pressed window by
  // itself needs nothing here.
  virtual void SetPointerCapture(bool /*captured*/) {}
  virtual void SetCursor(CursorShape shape) = 0;
  // How many pushed surfaces have reached the screen so far.
  virtual int PresentedFrames() const = 0;
  // A text field of the window took the focus or moved its caret (a state),
  // or no field of it has the focus any more (none). The input method is
  // for text fields only: a window that never has one never starts it.
  virtual void SetTextInput(const std::optional<TextInputState>&) {}
  // Device pixels per logical pixel, each way, of the display the window is
  // on. A change is told to the window as WM_DPICHANGED.
  virtual int ScaleFactor() const { return 1; }
  // Whether a compositor blends the window's translucent pixels with what is
  // below. Without one only the window's shape cuts its outline, and a
  // pixel inside shows as if blended over black. A change is told to the
  // window as WM_DWMCOMPOSITIONCHANGED.
  virtual bool IsComposited() const { return true; }
  // Something about `window` (this top-level window or one of its
  // descendants) changed that assistive technology may want to hear of; its
  // description (DescribeAccessible) is already up to date. A backend
  // without an accessibility interface ignores it.
  virtual void AccessibleChanged(HWND /*window*/, AccessibleChange /*change*/) {}
  // Whether the window is the desktop's active one (it has the keyboard);
  // a change is told to the window system (TopLevelActivated).
  virtual bool IsActive() const { return true; }
  // Shows a context menu for `owner` (this window or one of its
  // descendants) at a point of this window's client area and returns at
  // once; the command chosen goes to `owner` as WM_COMMAND. False when it
  // shows none.
  virtual bool TrackPopupMenu(HWND /*owner*/, CPoint /*client*/, std::span<const PopupMenuItem> /*items*/) {
    return false;
  }
};

// What a backend gives the window system: native top-levels, a clock, a way
// to wait, and the few services of the desktop.
class IPlatformBackend {
 public:
  virtual ~IPlatformBackend() = default;

  virtual std::unique_ptr<ITopLevelBackend> CreateTopLevel(HWND window) = 0;
  // Milliseconds on a monotonic clock (virtual in the headless backend).
  virtual std::uint64_t Now() const = 0;
  // The window system wants RunDueTimers() called at this time (or never,
  // for UINT64_MAX). Replaces any earlier request.
  virtual void ScheduleTimerWake(std::uint64_t dueTime) = 0;
  // The window system has posted messages waiting for DispatchPosted().
  virtual void WakeForPostedMessages() = 0;
  // The same, called from a thread other than the window thread: the
  // window thread must call DispatchPosted() soon, even while it waits.
  virtual void WakeFromAnyThread() = 0;
  // Runs the event loop until done() holds. Returns false when the loop can
  // make no progress any more (the headless backend out of scripted input);
  // the caller then gives up the modal state.
  virtual bool RunLoopUntil(const std::function<bool()>& done) = 0;
  virtual CRect GetWorkArea() const = 0;
  virtual int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) = 0;
  // Sends whatever the display has not been sent yet; the process is about
  // to end without closing its connection.
  virtual void FlushDisplay() {}
  // The process is about to end at once, without the clean-up that
  // libraries leave to the end of a process (their atexit handlers): what
  // would be left behind for others goes now.
  virtual void BeforeQuickExit() {}
  // Hands an absolute URI to the desktop's default handler for its scheme
  // (a web address to the user's default browser) and returns at once.
  // Failures are silent: no handler, a failed launch.
  virtual void OpenUri(std::string_view uri) = 0;
  // The desktop's selections; none where the backend has no clipboard.
  virtual IClipboardService* Clipboard() { return nullptr; }
  // The desktop's short warning sound for refused input.
  virtual void Beep() {}
  // The scale a window would have if made now (device pixels per logical
  // pixel), before there is one: what to prepare the first frame at.
  virtual int DefaultScaleFactor() const { return 1; }
  virtual DesktopConventions Conventions() const { return {}; }
};

}  // namespace quellor
