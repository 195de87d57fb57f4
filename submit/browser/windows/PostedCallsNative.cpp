#include "submit/browser/windows/PostedCallsNative.h"

#include <windows.h>

#include <deque>
#include <memory>
#include <mutex>

namespace quellor {

struct CPostedCallsNative::Queue : std::enable_shared_from_this<CPostedCallsNative::Queue> {
  std::mutex lock;
  // Null once the owner is gone; only the window thread changes it.
  HWND window = nullptr;
  std::deque<std::function<void()>> calls;
  bool messagePending = false;
};

namespace {

constexpr wchar_t kClassName[] = L"QuellorPostedCalls";
constexpr UINT kRunMessage = WM_APP + 1;

LRESULT CALLBACK PostedCallsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == kRunMessage) {
    auto* owned = reinterpret_cast<CPostedCallsNative::Queue*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owned == nullptr) return 0;
    // A call may destroy the owner, and with it the owner's share of the
    // queue, while this loop still reads it.
    const std::shared_ptr<CPostedCallsNative::Queue> queue = owned->shared_from_this();
    {
      std::lock_guard<std::mutex> guard(queue->lock);
      queue->messagePending = false;
    }
    // One call at a time, the lock released while it runs: a call may post
    // more, or destroy the owner (which clears the window's pointer and
    // empties the queue), after which nothing more of it is touched.
    for (;;) {
      std::function<void()> call;
      {
        std::lock_guard<std::mutex> guard(queue->lock);
        if (queue->window != window || queue->calls.empty()) return 0;
        call = std::move(queue->calls.front());
        queue->calls.pop_front();
      }
      call();
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &PostedCallsProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

CPostedCallsNative::CPostedCallsNative() : m_queue(std::make_shared<Queue>()) {
  RegisterClassOnce();
  HWND window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                m_queue.get());
  std::lock_guard<std::mutex> guard(m_queue->lock);
  m_queue->window = window;
}

CPostedCallsNative::~CPostedCallsNative() {
  HWND window = nullptr;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> guard(m_queue->lock);
    window = m_queue->window;
    m_queue->window = nullptr;
    dropped.swap(m_queue->calls);
  }
  if (window != nullptr) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
}

void CPostedCallsNative::Post(const QueueHandle& queue, std::function<void()> call) {
  if (queue == nullptr) return;
  std::lock_guard<std::mutex> guard(queue->lock);
  if (queue->window == nullptr) return;
  queue->calls.push_back(std::move(call));
  if (queue->messagePending) return;
  // Posting under the lock: the owner cannot destroy the window meanwhile,
  // so the handle cannot name another window by then.
  queue->messagePending = PostMessageW(queue->window, kRunMessage, 0, 0) != 0;
}

}  // namespace quellor
