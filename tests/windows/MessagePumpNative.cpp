#include "MessagePumpNative.h"

#include <windows.h>
#include <ole2.h>

namespace quellor::test {

bool InitializeOleNative() { return SUCCEEDED(OleInitialize(nullptr)); }

void UninitializeOleNative() { OleUninitialize(); }

bool PumpMessagesUntilNative(const std::function<bool()>& done, int timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (done()) return true;
    }
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

void PumpMessagesForNative(int milliseconds) {
  PumpMessagesUntilNative([] { return false; }, milliseconds);
}

unsigned StartWakeTimerNative(int periodMs) {
  return static_cast<unsigned>(SetTimer(nullptr, 0, static_cast<UINT>(periodMs), nullptr));
}

void StopWakeTimerNative(unsigned id) { KillTimer(nullptr, id); }

}  // namespace quellor::test
