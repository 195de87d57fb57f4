#include "platform/WorkerThread.h"

#include "platform/WindowSystem.h"

#include <stdexcept>
#include <utility>

namespace quellor {

CWorkerThread::~CWorkerThread() { Join(); }

void CWorkerThread::Start(HWND window, UINT message, std::function<void()> work) {
  if (m_thread.joinable()) throw std::logic_error("the worker thread is still running");
  CWindowSystem& system = CWindowSystem::Get();
  system.WorkerStarted();
  m_thread = std::thread([&system, window, message, work = std::move(work)] {
    // Work that throws ends like work that returns: its results stay as
    // they were when it started, and the window still hears of its end.
    try {
      work();
    } catch (...) {
    }
    system.PostAndEndWorker(window, message, 0, 0);
  });
}

void CWorkerThread::Join() {
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace quellor
