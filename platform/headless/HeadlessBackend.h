#pragma once

#include "platform/Backend.h"
#include "platform/Wnd.h"
#include "platform/headless/HeadlessFdWatches.h"

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quellor {

// What the headless twin remembers of a top-level window: everything a test
// wants to read back instead of looking at a screen.
struct HeadlessWindowState {
  bool visible = false;
  bool modal = false;
  CPoint position;
  std::string title;
  bool hasBigIcon = false;
  bool hasSmallIcon = false;
  std::vector<int> iconListSizes;      // widths of SetIconList's images, in order
  HWND owner = nullptr;                // the top-level it is kept above
  cairo_surface_t* surface = nullptr;  // last pushed surface (a reference)
  CPoint surfacePosition;              // where it was pushed
  int pushCount = 0;
  // Pushes that did not promise the last push's outline (a window system
  // would rebuild the window's shape for each).
  int outlineCount = 0;
  // Pushes that were also put on the (imagined) screen: a push the caller
  // did not present stays behind this count.
  int presentCount = 0;
  CursorShape cursor = CursorShape::Arrow;
  int moveDragCount = 0;
  // The focused text field's caret and purpose; none while no field of the
  // window has the focus. textInputStarts counts how often that began.
  std::optional<TextInputState> textInput;
  int textInputStarts = 0;
  // What the framework told assistive technology, in order.
  std::vector<std::pair<HWND, AccessibleChange>> accessibleChanges;
};

// The desktop's selections without a desktop: tests fill them and read what
// the program put there. Requests are answered at once.
class CHeadlessClipboard : public IClipboardService {
 public:
  bool HasPrimarySelection() const override { return m_hasPrimary; }
  void SetText(ClipboardSelection selection, std::string_view utf8) override { m_texts[selection] = std::string(utf8); }
  void RequestText(ClipboardSelection selection,
                   std::function<void(std::optional<std::string> utf8)> receive) override {
    auto found = m_texts.find(selection);
    receive(found != m_texts.end() ? std::optional<std::string>(found->second) : std::nullopt);
  }

  // What the selection holds (nothing: no text offered).
  std::optional<std::string> Text(ClipboardSelection selection) const {
    auto found = m_texts.find(selection);
    return found != m_texts.end() ? std::optional<std::string>(found->second) : std::nullopt;
  }
  void Clear() { m_texts.clear(); }
  // A desktop without a primary selection (Windows).
  void SetHasPrimarySelection(bool has) { m_hasPrimary = has; }

 private:
  std::map<ClipboardSelection, std::string> m_texts;
  bool m_hasPrimary = true;
};

struct HeadlessMessageBox {
  std::string text;
  std::string caption;
  UINT type = 0;
};

// The framework without a display. Tests drive it: synthetic pointer and
// keyboard input (delivered at once, as the GTK backend would deliver its
// events), a virtual clock that fires timers as it advances, and a queue of
// steps that nested loops (DoModal) run one at a time whenever they have
// nothing else to do. A loop waits for the work of other threads
// (CWorkerThread) before it takes the next step, so a step queued for a
// dialog that opens when the work is done still reaches that dialog. A loop
// with no messages, no work elsewhere and no steps left gives up (DoModal
// returns -1) rather than hang, and counts a stall.
class CHeadlessBackend : public IPlatformBackend {
 public:
  CHeadlessBackend();
  ~CHeadlessBackend() override;

  // IPlatformBackend.
  std::unique_ptr<ITopLevelBackend> CreateTopLevel(HWND window) override;
  std::uint64_t Now() const override { return m_now; }
  void ScheduleTimerWake(std::uint64_t) override {}
  void WakeForPostedMessages() override {}
  // Loops wait for other threads themselves (CWindowSystem::WaitForOtherThreads).
  void WakeFromAnyThread() override {}
  bool RunLoopUntil(const std::function<bool()>& done) override;
  int DefaultScaleFactor() const override { return m_scale; }
  CRect GetWorkArea() const override { return m_workArea; }
  int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) override;
  // Recorded, never opened.
  void OpenUri(std::string_view uri) override { m_openedUris.emplace_back(uri); }
  IClipboardService* Clipboard() override { return &m_clipboard; }
  void Beep() override { ++m_beeps; }
  // Watched descriptors are served by loops that have nothing else to do
  // (without waiting) and by WaitForFdWatches.
  FdWatchId AddFdWatch(int fd, std::function<void()> ready) override {
    return m_fdWatches.AddFdWatch(fd, std::move(ready));
  }
  void RemoveFdWatch(FdWatchId id) override { m_fdWatches.RemoveFdWatch(id); }

  // Waits up to `milliseconds` of real time for a watched descriptor and
  // serves the ready ones. Returns whether any callback ran.
  bool WaitForFdWatches(int milliseconds) { return m_fdWatches.Poll(milliseconds); }

  // Pointer input at a point in `window`'s client coordinates (any window:
  // a control's point is turned into its dialog's).
  void MouseMove(CWnd& window, CPoint point, UINT modifiers = 0);
  void MouseDown(CWnd& window, CPoint point, UINT modifiers = 0);
  void MouseUp(CWnd& window, CPoint point, UINT modifiers = 0);
  // Move, press and release at the point.
  void Click(CWnd& window, CPoint point);
  // Two clicks at the point, the second also reported as a double click.
  void DoubleClick(CWnd& window, CPoint point);
  // Press and release of the middle button at the point.
  void MiddleClick(CWnd& window, CPoint point);
  // The pointer leaves the top-level window altogether.
  void MouseLeave(CWnd& window);
  // The desktop's close request to the top-level window of `window`.
  void CloseFromDesktop(CWnd& window);
  // Keyboard input to the top-level window of `window`. KeyDown also gives
  // the key's character (letters, digits and space type themselves).
  void KeyDown(CWnd& window, UINT virtualKey, UINT modifiers = 0);
  void KeyUp(CWnd& window, UINT virtualKey, UINT modifiers = 0);
  void PressKey(CWnd& window, UINT virtualKey, UINT modifiers = 0);
  // Text as an input method commits it: character messages only.
  void TypeText(CWnd& window, std::string_view utf8);
  // The input method's composition text (pre-edit) changes to `utf8`, its
  // cursor at the end; an empty text ends the composition.
  void Compose(CWnd& window, std::string_view utf8);

  // The window manager moves `window`'s top-level window to a screen
  // position, as a drag by the user would.
  void MoveByWindowManager(CWnd& window, CPoint screenPosition);

  // The display's scale (device pixels per logical pixel) and whether a
  // compositor runs, for every window; a change is told to each top-level
  // window (WM_DPICHANGED, WM_DWMCOMPOSITIONCHANGED) as a desktop would.
  void SetScaleFactor(int scale);
  void SetComposited(bool composited);

  // Moves the virtual clock on, firing every timer that falls due on the way
  // at its own time.
  void AdvanceClock(std::uint64_t milliseconds);
  // Outside any loop: waits for the work of other threads and dispatches
  // what they post (and what that runs), until no worker is left.
  void FinishWorkers();
  // A step for the innermost running loop.
  void Queue(std::function<void()> step);
  std::size_t PendingSteps() const { return m_steps.size(); }
  int Stalls() const { return m_stalls; }

  // The visible, enabled top-level window shown last (the running modal
  // dialog), or nullptr.
  CWnd* ActiveWindow() const;
  // State of a top-level window (or of a control's top-level window).
  const HeadlessWindowState* State(const CWnd& window) const;
  std::size_t TopLevelCount() const { return m_windows.size(); }
  // A device pixel of the last surface pushed to `window`'s top-level
  // window, as premultiplied 0xAARRGGBB; 0 outside it or before any push.
  std::uint32_t PushedPixel(const CWnd& window, int x, int y) const;

  void SetWorkArea(const CRect& workArea) { m_workArea = workArea; }
  // Answers for the next message boxes, in order; then IDOK (IDYES for
  // MB_YESNO).
  void QueueMessageBoxAnswer(int answer) { m_answers.push_back(answer); }
  const std::vector<HeadlessMessageBox>& MessageBoxes() const { return m_messageBoxes; }
  // Every URI handed to the desktop's default handler, in order.
  const std::vector<std::string>& OpenedUris() const { return m_openedUris; }
  CHeadlessClipboard& ClipboardFake() { return m_clipboard; }
  int Beeps() const { return m_beeps; }

 private:
  friend class CHeadlessTopLevel;
  HWND TopLevelAt(CWnd& window, CPoint point, CPoint* topLevelPoint) const;

  void TellTopLevels(UINT message);

  std::uint64_t m_now = 1;
  int m_scale = 1;
  bool m_composited = true;
  CRect m_workArea{0, 0, 1920, 1040};
  std::map<HWND, HeadlessWindowState*> m_windows;
  std::vector<HWND> m_showOrder;
  std::deque<std::function<void()>> m_steps;
  int m_stalls = 0;
  std::deque<int> m_answers;
  std::vector<HeadlessMessageBox> m_messageBoxes;
  std::vector<std::string> m_openedUris;
  CHeadlessClipboard m_clipboard;
  int m_beeps = 0;
  CHeadlessFdWatches m_fdWatches;
};

// Installs a fresh headless backend (no window may exist) and returns it.
CHeadlessBackend& UseHeadlessBackend();

}  // namespace quellor
