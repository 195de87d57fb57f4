#pragma once

#include "platform/Wnd.h"
#include "platform/headless/HeadlessBackend.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

struct HeadlessMessageBox {
  std::string text;
  std::string caption;
  UINT type = 0;
};

// The tests' hands on the headless backend: synthetic pointer and keyboard
// input (delivered at once, as the GTK backend would deliver its events), a
// virtual clock that fires timers as it advances, a queue of steps that
// nested loops (DoModal) run one at a time whenever they have nothing else
// to do, scripted message box answers, and the frames each window was
// given. A loop waits for the work of other threads (CWorkerThread) before
// it takes the next step, so a step queued for a dialog that opens when the
// work is done still reaches that dialog. Programs never link it.
class CHeadlessDriver {
 public:
  explicit CHeadlessDriver(CHeadlessBackend& backend);
  CHeadlessDriver(const CHeadlessDriver&) = delete;
  CHeadlessDriver& operator=(const CHeadlessDriver&) = delete;

  CHeadlessBackend& Backend() { return m_backend; }

  // Pointer input at a point in `window`'s client coordinates (any window:
  // a control's point is turned into its dialog's).
  void MouseMove(CWnd& window, CPoint point, UINT modifiers = 0);
  void MouseDown(CWnd& window, CPoint point, UINT modifiers = 0);
  void MouseUp(CWnd& window, CPoint point, UINT modifiers = 0);
  // Move, press and release at the point.
  void Click(CWnd& window, CPoint point);
  // Two clicks at the point, the second also reported as a double click.
  void DoubleClick(CWnd& window, CPoint point);
  // A double click, then a third click at the point.
  void TripleClick(CWnd& window, CPoint point);
  // Press and release of the middle button at the point.
  void MiddleClick(CWnd& window, CPoint point);
  // Press and release of the right button at the point.
  void RightClick(CWnd& window, CPoint point);
  // Text dragged from somewhere and dropped at the point; whether the window
  // there took it.
  bool DropText(CWnd& window, CPoint point, std::string_view utf8);
  // The desktop makes `window`'s top-level window the active one or takes
  // that away, as switching to another program would.
  void SetActive(CWnd& window, bool active);
  // The context menu on show in `window`'s top-level window, or nullptr.
  const HeadlessWindowState::Menu* Menu(const CWnd& window) const;
  // The player picks the menu's item with this text (its "&" left out:
  // "复制(C)"); false when there is none, or it is disabled. Either way
  // the menu goes.
  bool ChooseMenuItem(CWnd& window, std::string_view text);
  // The player dismisses the menu (Escape, a click elsewhere).
  void DismissMenu(CWnd& window);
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
  void SetWorkArea(const CRect& workArea) { m_backend.SetWorkArea(workArea); }

  // The virtual clock.
  std::uint64_t Now() const { return m_backend.Now(); }
  // Moves the virtual clock on, firing every timer that falls due on the way
  // at its own time.
  void AdvanceClock(std::uint64_t milliseconds);
  // Outside any loop: waits for the work of other threads and dispatches
  // what they post (and what that runs), until no worker is left.
  void FinishWorkers();
  // A step for the innermost running loop.
  void Queue(std::function<void()> step);
  std::size_t PendingSteps() const { return m_steps.size(); }
  // Loops that gave up for want of anything to do.
  int Stalls() const { return m_backend.Stalls(); }
  // Waits up to `milliseconds` of real time for a watched descriptor and
  // serves the ready ones. Returns whether any callback ran.
  bool WaitForFdWatches(int milliseconds) { return m_backend.FdWatches().Poll(milliseconds); }

  // The visible, enabled top-level window shown last (the running modal
  // dialog), or nullptr.
  CWnd* ActiveWindow() const;
  // State of a top-level window (or of a control's top-level window).
  const HeadlessWindowState* State(const CWnd& window) const;
  std::size_t TopLevelCount() const { return m_backend.TopLevels().size(); }
  // A device pixel of the last surface pushed to `window`'s top-level
  // window, as premultiplied 0xAARRGGBB; 0 outside it or before any push.
  std::uint32_t PushedPixel(const CWnd& window, int x, int y) const;

  // Answers for the next message boxes, in order; then IDOK (IDYES for
  // MB_YESNO).
  void QueueMessageBoxAnswer(int answer) { m_answers.push_back(answer); }
  const std::vector<HeadlessMessageBox>& MessageBoxes() const { return m_messageBoxes; }
  const std::vector<std::string>& OpenedUris() const { return m_backend.OpenedUris(); }
  CHeadlessClipboard& ClipboardFake() { return m_backend.ClipboardFake(); }
  int Beeps() const { return m_backend.Beeps(); }

 private:
  HWND TopLevelAt(CWnd& window, CPoint point, CPoint* topLevelPoint) const;
  void TellTopLevels(UINT message);
  bool RunStep();
  int AnswerMessageBox(std::string_view text, std::string_view caption, UINT type);

  CHeadlessBackend& m_backend;
  std::deque<std::function<void()>> m_steps;
  std::deque<int> m_answers;
  std::vector<HeadlessMessageBox> m_messageBoxes;
};

// Installs a fresh headless backend (no window may exist) and returns its
// driver.
CHeadlessDriver& UseHeadlessDriver();

}  // namespace quellor
