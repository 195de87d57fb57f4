#pragma once

// The browser tests' message loop and apartment. Only MessagePumpNative.cpp
// sees the Windows SDK.
#include <functional>

namespace quellor::test {

// OleInitialize on the calling thread, as the program's entry does; false
// when it failed.
bool InitializeOleNative();
void UninitializeOleNative();

// Dispatches the thread's messages until `done` holds (true) or
// `timeoutMs` has passed (false). `done` is checked after every message
// and at least every 20 milliseconds.
bool PumpMessagesUntilNative(const std::function<bool()>& done, int timeoutMs);

// Dispatches the thread's messages for `milliseconds`.
void PumpMessagesForNative(int milliseconds);

// A thread timer whose messages wake a loop that waits in GetMessageW (the
// window system's own) every `periodMs`, so that its condition is checked
// even when nothing else comes. Stop it with its id.
unsigned StartWakeTimerNative(int periodMs);
void StopWakeTimerNative(unsigned id);

}  // namespace quellor::test
