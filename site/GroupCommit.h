#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "site/Store.h"

namespace quellor::site {

enum class StoreOutcome { kStored, kDuplicate, kUnavailable };

// Group commit: requests that arrive while a commit is under way wait for
// the next one and share it, so the store syncs once per batch, not once
// per row. Each writer thread owns one store (SQLite wants one writer;
// PostgreSQL takes several, each with its own connection). Every arrival is
// answered exactly once, after its batch has committed or failed.
class GroupCommitter {
 public:
  using StoreFactory = std::function<std::unique_ptr<ISubmissionStore>()>;
  using Completion = std::function<void(StoreOutcome)>;
  // Told why the store did not take a batch (at most once a second), so an
  // operator sees more than 503s.
  using FailureLog = std::function<void(const std::string& message)>;

  static constexpr std::size_t kMaxBatch = 256;

  // `queueLimit` bounds the arrivals waiting: beyond it Submit refuses, and
  // the site answers 503 at once instead of holding connections without end.
  GroupCommitter(StoreFactory factory, int writers, std::size_t queueLimit, FailureLog log = {});
  ~GroupCommitter();  // commits what is queued, then stops

  GroupCommitter(const GroupCommitter&) = delete;
  GroupCommitter& operator=(const GroupCommitter&) = delete;

  // Queues one arrival; `done` runs later on a writer thread. False (and
  // `done` never runs) when the queue is full.
  bool Submit(Arrival arrival, Completion done);

 private:
  struct Pending {
    Arrival arrival;
    Completion done;
  };

  void Write();
  void Commit(ISubmissionStore& store, std::vector<Pending>& batch);
  void LogFailure(const std::string& message);

  StoreFactory m_factory;
  std::size_t m_queueLimit;
  FailureLog m_log;
  std::chrono::steady_clock::time_point m_lastLogged{};
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Pending> m_queue;
  bool m_stopping = false;
  std::vector<std::thread> m_writers;
};

}  // namespace quellor::site
