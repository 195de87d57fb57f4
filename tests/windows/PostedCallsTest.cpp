// Calls posted from other threads reach the window thread in order, from
// its message loop, and none runs once their owner is gone.

#include "MessagePumpNative.h"
#include "submit/browser/windows/PostedCallsNative.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace quellor::test {
namespace {

constexpr int kWaitMs = 10000;

TEST(PostedCallsTest, CallsFromOtherThreadsRunOnTheWindowThreadInTheirOrder) {
  CPostedCallsNative calls;
  const std::thread::id windowThread = std::this_thread::get_id();
  std::vector<std::pair<int, int>> ran;
  bool allOnWindowThread = true;
  std::vector<std::thread> workers;
  for (int worker = 0; worker < 4; ++worker) {
    workers.emplace_back([&, worker, queue = calls.Handle()] {
      for (int i = 0; i < 200; ++i) {
        CPostedCallsNative::Post(queue, [&, worker, i] {
          allOnWindowThread = allOnWindowThread && std::this_thread::get_id() == windowThread;
          ran.emplace_back(worker, i);
        });
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  // Nothing runs outside the loop.
  EXPECT_TRUE(ran.empty());
  ASSERT_TRUE(PumpMessagesUntilNative([&] { return ran.size() == 800; }, kWaitMs));
  EXPECT_TRUE(allOnWindowThread);
  std::vector<int> next(4, 0);
  for (const auto& [worker, i] : ran) {
    EXPECT_EQ(i, next[static_cast<std::size_t>(worker)]) << worker;
    next[static_cast<std::size_t>(worker)] = i + 1;
  }
}

TEST(PostedCallsTest, ACallThatDestroysItsOwnerIsTheLastToRun) {
  auto calls = std::make_unique<CPostedCallsNative>();
  const CPostedCallsNative::QueueHandle queue = calls->Handle();
  std::vector<int> ran;
  calls->Post([&] { ran.push_back(1); });
  calls->Post([&] {
    ran.push_back(2);
    calls.reset();
  });
  CPostedCallsNative::Post(queue, [&] { ran.push_back(3); });
  ASSERT_TRUE(PumpMessagesUntilNative([&] { return calls == nullptr; }, kWaitMs));
  PumpMessagesForNative(100);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  // A worker that posts later finds nobody; its call is dropped.
  CPostedCallsNative::Post(queue, [&] { ran.push_back(4); });
  PumpMessagesForNative(100);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(PostedCallsTest, CallsStillWaitingWhenTheOwnerGoesNeverRun) {
  std::vector<int> ran;
  {
    CPostedCallsNative calls;
    calls.Post([&] { ran.push_back(1); });
  }
  PumpMessagesForNative(100);
  EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace quellor::test
