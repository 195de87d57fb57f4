/*
 * Moves arrivals from request threads to writer threads through one bounded queue under m_mutex.
 * Submit puts an arrival in and wakes a writer; Write takes a batch, opens a store when it has
 * none, and hands both to Commit, which answers through each arrival's completion. Stopping
 * refuses new arrivals but lets the writers drain the queue first.
 */
#include "site/GroupCommit.h"

namespace quellor::site {

GroupCommitter::GroupCommitter(StoreFactory factory, int writers, std::size_t queueLimit, FailureLog log)
    : m_factory(std::move(factory)), m_queueLimit(queueLimit), m_log(std::move(log)) {
  // At least one writer, or nothing would drain the queue. The threads start in the constructor
  // body, after the members they use have been built.
  for (int i = 0; i < std::max(1, writers); ++i) m_writers.emplace_back([this] { Write(); });
}

GroupCommitter::~GroupCommitter() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (std::thread& writer : m_writers) writer.join();
}

bool GroupCommitter::Submit(Arrival arrival, Completion done) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping || m_queue.size() >= m_queueLimit) return false;
    m_queue.push_back(Pending{std::move(arrival), std::move(done)});
  }
  m_wake.notify_one();
  return true;
}

void GroupCommitter::Write() {
  std::unique_ptr<ISubmissionStore> store;
  std::vector<Pending> batch;
  for (;;) {
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
      // The queue is empty here only when stopping, so queued arrivals are written before the
      // thread ends.
      if (m_queue.empty()) return;
      // With 600 waiting and one writer, the batches are 256, 256 and 88.
      while (!m_queue.empty() && batch.size() < kMaxBatch) {
        batch.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
      }
    }
    if (!store) {
      try {
        store = m_factory();
      } catch (const StoreUnavailable& problem) {
        // Unreachable now; the next batch tries again.
        LogFailure(problem.what());
      }
    }
    if (store) {
      Commit(*store, batch);
    } else {
      for (Pending& pending : batch) pending.done(StoreOutcome::kUnavailable);
    }
    batch.clear();
  }
}

void GroupCommitter::Commit(ISubmissionStore& store, std::vector<Pending>& batch) {
  std::vector<Arrival> arrivals;
  arrivals.reserve(batch.size());
  // The arrivals are moved out of the batch, so the one-by-one pass below has to read them from
  // here.
  for (Pending& pending : batch) arrivals.push_back(std::move(pending.arrival));
  try {
    const std::vector<PutResult> results = store.PutBatch(arrivals);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      batch[i].done(results[i] == PutResult::kStored ? StoreOutcome::kStored : StoreOutcome::kDuplicate);
    }
    return;
  } catch (const StoreUnavailable& problem) {
    LogFailure(problem.what());
    // A lone arrival has no neighbours to be separated from, so it gets no second try.
    if (batch.size() == 1) {
      batch[0].done(StoreOutcome::kUnavailable);
      return;
    }
  }
  // One arrival the store refuses must not take the others down with it:
  // each alone once more.
  for (std::size_t i = 0; i < batch.size(); ++i) {
    StoreOutcome outcome = StoreOutcome::kUnavailable;
    try {
      const std::vector<PutResult> results = store.PutBatch(std::span(&arrivals[i], 1));
      outcome = results[0] == PutResult::kStored ? StoreOutcome::kStored : StoreOutcome::kDuplicate;
    } catch (const StoreUnavailable&) {
    }
    batch[i].done(outcome);
  }
}

}  // namespace quellor::site

namespace quellor::site {

void GroupCommitter::LogFailure(const std::string& message) {
  if (!m_log) return;
  // m_log runs under m_mutex, so a log that called Submit would deadlock.
  std::lock_guard lock(m_mutex);
  const auto now = std::chrono::steady_clock::now();
  if (now - m_lastLogged < std::chrono::seconds(1)) return;
  m_lastLogged = now;
  m_log(message);
}

}  // namespace quellor::site
