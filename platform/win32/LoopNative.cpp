#include "LoopNative.h"

#include "WindowClassNative.h"

#include <windows.h>

#include <limits>
#include <string>

namespace quellor {

namespace {

constexpr UINT kWakeMessage = WM_APP + 1;
constexpr UINT_PTR kTimerId = 1;
constexpr wchar_t kClassName[] = L"QuellorLoopWindow";

}  // namespace

struct LoopWindowProc {
  static LRESULT CALLBACK Run(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

LRESULT CALLBACK LoopWindowProc::Run(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CLoopNative*>(WindowOwnerNative(hwnd, message, lParam));
  if (self != nullptr) {
    if (message == WM_TIMER && wParam == kTimerId) {
      // One shot: the window system asks again for its next timer.
      self->CancelTimer();
      self->m_timerDue();
      return 0;
    }
    if (message == kWakeMessage) {
      self->m_woken();
      return 0;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

CLoopNative::CLoopNative(std::function<void()> timerDue, std::function<void()> woken)
    : m_timerDue(std::move(timerDue)), m_woken(std::move(woken)) {
  m_window = CreateOwnedWindowNative(kClassName, 0, &LoopWindowProc::Run, 0, 0, HWND_MESSAGE, this);
}

CLoopNative::~CLoopNative() {
  if (m_window != nullptr) DestroyWindow(static_cast<HWND>(m_window));
}

void CLoopNative::SetTimerAfter(std::uint64_t delayMs) {
  // Always a real timer, even for one due now: WM_TIMER comes only when no
  // posted message and no input waits, so a timer that is always due (a
  // frame slower than its period) cannot starve them. A posted WM_TIMER
  // would go before input. Windows waits at least USER_TIMER_MINIMUM (10 ms).
  UINT delay = delayMs > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM : static_cast<UINT>(delayMs);
  if (delay < USER_TIMER_MINIMUM) delay = USER_TIMER_MINIMUM;
  SetTimer(static_cast<HWND>(m_window), kTimerId, delay, nullptr);
  m_timerSet = true;
}

void CLoopNative::CancelTimer() {
  if (m_timerSet) KillTimer(static_cast<HWND>(m_window), kTimerId);
  m_timerSet = false;
}

void CLoopNative::PostWake() { PostMessageW(static_cast<HWND>(m_window), kWakeMessage, 0, 0); }

bool CLoopNative::WaitAndDispatchOne() {
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0) {
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  if (got < 0) return false;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return true;
}

std::uint64_t TickCountNative() { return GetTickCount64(); }

bool WorkAreaNative(int* left, int* top, int* right, int* bottom) {
  RECT area;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return false;
  *left = area.left;
  *top = area.top;
  *right = area.right;
  *bottom = area.bottom;
  return true;
}

int MessageBoxNative(void* owner, std::wstring_view text, std::wstring_view caption, unsigned type) {
  return MessageBoxW(static_cast<HWND>(owner), std::wstring(text).c_str(), std::wstring(caption).c_str(), type);
}

void MessageBeepNative() { MessageBeep(MB_OK); }

}  // namespace quellor
