#pragma once

#include <functional>
#include <memory>

namespace quellor {

// Calls made on any thread that run on the window thread, in the order
// they were posted, from its message loop: a message-only window of the
// thread that makes this takes one posted message per batch. Calls still
// waiting when this is destroyed never run, and a call that destroys this
// (its engine ending the dialog) is the last one of its batch to run.
class CPostedCallsNative {
 public:
  // On the window thread. A window the system refuses leaves every call
  // unrun.
  CPostedCallsNative();
  // On the window thread.
  ~CPostedCallsNative();
  CPostedCallsNative(const CPostedCallsNative&) = delete;
  CPostedCallsNative& operator=(const CPostedCallsNative&) = delete;

  struct Queue;
  // A handle that other threads keep: posting through it after this is
  // gone does nothing.
  using QueueHandle = std::shared_ptr<Queue>;
  QueueHandle Handle() const { return m_queue; }

  // Any thread.
  static void Post(const QueueHandle& queue, std::function<void()> call);
  void Post(std::function<void()> call) { Post(m_queue, std::move(call)); }

 private:
  QueueHandle m_queue;
};

}  // namespace quellor
