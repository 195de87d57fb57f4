#pragma once

#include "platform/Backend.h"
#include "platform/InputRouter.h"
#include "platform/Messages.h"
#include "platform/TimerQueue.h"
#include "platform/WindowData.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quellor {

// What the window system asks of the application above it, which gives it
// at start-up (CWinApp, for its life): the caption of a message box that
// names none, and whether a top-level window is the application's main
// one, which assistive technology calls a frame (every other is a dialog).
class IApplicationContext {
 public:
  virtual std::string DefaultCaption() const = 0;
  virtual bool IsMainWindow(HWND window) const = 0;

 protected:
  ~IApplicationContext() = default;
};

// The default processing of a window: what its class does with a message
// (the built-in controls' behaviour; generic windows and dialogs do little).
// A record without an object gets every message here; an object passes on
// what it leaves to its class (CWnd::Default).
LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The cursor of one of the IDC_ ids; nullptr for any other.
HCURSOR StandardCursor(int cursorId);
// What a window's record says of it to assistive technology (its class,
// style, text and state); CWnd's description starts from it.
void DescribeWindowRecord(HWND window, AccessibleDescription& description);

// The platform-neutral heart of the framework: the tree of window records,
// message sending and posting, the queued-message path through
// PreTranslateMessage, focus, timers and nested loops. One per process; the
// backend (GTK or headless) is chosen at start with Install().
class CWindowSystem {
 public:
  static CWindowSystem& Get();

  // Makes `backend` the one in use. Only valid while no window exists;
  // tests install a fresh headless backend per test.
  void Install(std::unique_ptr<IPlatformBackend> backend);
  bool HasBackend() const { return m_backend != nullptr; }
  IPlatformBackend& Backend();
  std::uint64_t Now() const;

  // The application's answers (see IApplicationContext), or none.
  void SetApplicationContext(const IApplicationContext* context) { m_application = context; }
  std::string DefaultCaption() const;
  bool IsMainWindow(HWND window) const;

  // Window records. A record without a parent is a top-level window and
  // gets a native window from the backend.
  HWND CreateWindowRecord(WindowClass windowClass, HWND parent, int id, const CRect& rect, WindowStyle style,
                          std::string text);
  // Sends WM_DESTROY through the tree, then forgets it and detaches every
  // object.
  void DestroyWindowTree(HWND window);
  bool IsWindow(HWND window) const;
  // The desktop moved a top-level window (a drag, the window manager): the
  // record follows, so the next push or show keeps it where it is now.
  void TopLevelMoved(HWND window, CPoint screenPosition);
  // The desktop made a top-level window the active one or took that away
  // (its backend's IsActive changed): the window hears WM_ACTIVATE, and so
  // does the window that has the focus inside it.
  void TopLevelActivated(HWND window, bool active);
  std::vector<HWND> TopLevels() const;
  std::size_t WindowCount() const { return m_windows.size(); }

  LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The desktop asks a top-level window to close (its close button, Alt+F4,
  // the task bar). A disabled window, the owner of a modal dialog, takes no
  // such request, as it takes no other input.
  void CloseFromDesktop(HWND window);
  void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The queued-message path: PreTranslateMessage from the target up to its
  // top-level window, then dispatch unless one of them handled it.
  void Pump(MSG message);
  // Returns true when PreTranslateMessage handled the message.
  bool PreTranslate(MSG& message);
  // Dispatches everything posted so far (and what that posts). Returns
  // whether anything was dispatched.
  bool DispatchPosted();

  // Every other call of this class belongs to the window thread; this one
  // may come from any thread. The message joins the posted ones when the
  // window thread next dispatches them (the backend wakes it for that); a
  // window gone by then never gets it.
  void PostFromAnyThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Work on another thread that ends with a post (CWorkerThread): started
  // on the window thread, ended by that thread's last post.
  void WorkerStarted();
  void PostAndEndWorker(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // For backends whose loops have no events to wait on (the headless twin):
  // blocks until another thread has posted, and returns true, or at once
  // with false when no worker is running and nothing is waiting.
  bool WaitForOtherThreads();

  HWND Focus() const { return m_focus; }
  void SetFocus(HWND window);
  CInputRouter& Input() { return m_input; }

  void SetTimer(HWND window, UINT_PTR id, std::uint64_t period, CTimerQueue::Kind kind);
  bool KillTimer(HWND window, UINT_PTR id, CTimerQueue::Kind kind);
  // Fires every timer due now, in time order, each once. Backends call it
  // when the wake they were asked for comes, and give timers the lowest
  // priority, as Windows gives WM_TIMER: posted messages and input first.
  void RunDueTimers();
  std::uint64_t NextTimerDue() const { return m_timers.NextDue(); }

  HCURSOR SetCursor(HCURSOR cursor);
  HCURSOR Cursor() const { return m_cursor; }

  // The one caret of the thread, owned by the text field that has the
  // focus. The field draws it itself; the window system only tells the
  // owner's top-level backend where it is, for the input method.
  void CreateCaret(HWND owner, CSize size);
  void SetCaretPos(CPoint client);
  void DestroyCaret();
  HWND CaretOwner() const { return m_caretOwner; }
  // Tells the caret owner's top-level backend where the caret is now (after
  // a change of purpose, say).
  void UpdateTextInput();

  // Runs the backend's loop until done() holds. False when it stalled.
  // Between its turns, windows hidden by HideOnceReplaced leave the screen
  // once another top-level window shows a frame.
  bool RunModalLoop(const std::function<bool()>& done);
  void HideOnceReplaced(HWND window);
  // Application loop state for CWinApp::Run.
  void PostQuit(int exitCode);
  bool QuitPosted() const { return m_quitPosted; }
  int QuitCode() const { return m_quitCode; }

 private:
  void ForgetSubtree(HWND window);
  void QueueFromOtherThread(const MSG& message, bool endsWorker);
  // Moves the messages of other threads to the posted ones.
  void TakeOtherThreadsPosts();
  void HideReplacedWindows();

  std::unique_ptr<IPlatformBackend> m_backend;
  const IApplicationContext* m_application = nullptr;
  std::vector<std::unique_ptr<WindowData>> m_windows;
  std::deque<MSG> m_posted;
  CTimerQueue m_timers;
  CInputRouter m_input{*this};
  HWND m_focus = nullptr;
  HCURSOR m_cursor = nullptr;
  HWND m_caretOwner = nullptr;
  CRect m_caret;  // in the owner's client coordinates
  // Top-level windows hidden for the program whose pixels still show.
  std::vector<HWND> m_replaced;
  bool m_quitPosted = false;
  int m_quitCode = 0;

  // Shared with other threads, under m_otherThreadsLock.
  std::mutex m_otherThreadsLock;
  std::condition_variable m_otherThreadPosted;
  std::deque<MSG> m_otherThreadsPosts;
  int m_workers = 0;
};

}  // namespace quellor
