#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace quellor {

// The window thread's event loop on Windows: a hidden message-only window
// of the thread that creates it, whose timer and wake messages become the
// calls given. Create, use and destroy it on the window thread; only
// PostWake may be called from any thread.
class CLoopNative {
 public:
  CLoopNative(std::function<void()> timerDue, std::function<void()> woken);
  ~CLoopNative();
  CLoopNative(const CLoopNative&) = delete;
  CLoopNative& operator=(const CLoopNative&) = delete;

  // One timer: calls timerDue once, `delayMs` from now (0: on the next
  // turn of the loop). Replaces the earlier one; Cancel drops it.
  void SetTimerAfter(std::uint64_t delayMs);
  void CancelTimer();
  // Makes the loop call `woken` soon; a window that is gone takes nothing.
  void PostWake();
  // Waits for one message of the thread and dispatches it; false on
  // WM_QUIT, which it posts again for the loops outside this one.
  bool WaitAndDispatchOne();

  // The window's handle as HWND, for tests.
  void* Handle() const { return m_window; }

 private:
  friend struct LoopWindowProc;

  std::function<void()> m_timerDue;
  std::function<void()> m_woken;
  void* m_window = nullptr;
  bool m_timerSet = false;
};

// Milliseconds since the system started (GetTickCount64).
std::uint64_t TickCountNative();

// The primary monitor's work area (without the task bar): left, top,
// right, bottom; false when the system gives none.
bool WorkAreaNative(int* left, int* top, int* right, int* bottom);

// MessageBoxW over the owner's window (an HWND, or nullptr); `type` and
// the result are Windows' MB_ and ID values.
int MessageBoxNative(void* owner, std::wstring_view text, std::wstring_view caption, unsigned type);

// The system's default short warning sound.
void MessageBeepNative();

}  // namespace quellor
