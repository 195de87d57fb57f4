#pragma once

#include "platform/Messages.h"

#include <functional>
#include <thread>

namespace quellor {

// Blocking work (the hardware detection) on a thread of its own, so that the
// window thread keeps its loop: it draws, runs its timers and answers the
// desktop meanwhile. When the work returns, `message` is posted to `window`;
// the handler of that message, on the window thread, takes the work's
// results. The work must touch no window and nothing the window thread uses
// until that message comes.
class CWorkerThread {
 public:
  CWorkerThread() = default;
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;
  // Waits for the work to return.
  ~CWorkerThread();

  // On the window thread; at most one piece of work at a time.
  void Start(HWND window, UINT message, std::function<void()> work);
  // Waits for the thread to end; once its message has come, it has.
  void Join();
  bool Joinable() const { return m_thread.joinable(); }

 private:
  std::thread m_thread;
};

}  // namespace quellor
