#include "site/SqliteCheckpoint.h"

#include <sqlite3.h>
#include <unistd.h>

namespace quellor::site {

namespace {

int WaitBriefly(void*, int attempt) {
  // 100 steps of 0.1 ms, then steps of 1 ms: 5 s in all.
  constexpr int kShortSteps = 100;
  constexpr int kLongSteps = 4990;
  if (attempt >= kShortSteps + kLongSteps) return 0;
  usleep(attempt < kShortSteps ? 100 : 1000);
  return 1;
}

}  // namespace

void WaitForLocksBriefly(sqlite3* db) { sqlite3_busy_handler(db, &WaitBriefly, nullptr); }

LogCheckpointer::LogCheckpointer(std::string path) : m_path(std::move(path)) {}

LogCheckpointer::~LogCheckpointer() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void LogCheckpointer::AfterCommit(sqlite3* writer, int frames) {
  bool finish = false;
  {
    std::lock_guard lock(m_mutex);
    if (frames < m_lastFrames) ++m_generation;  // the log started afresh
    m_lastFrames = frames;
    if (frames < kCheckpointFrames) return;
    finish = frames >= 4 * kCheckpointFrames ||
             (m_copiedGeneration == m_generation && frames - m_copiedFrames <= kFinishFrames);
    if (!finish) {
      m_wanted = true;
      m_wantedGeneration = m_generation;
      if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
  }
  if (finish) {
    // Busy when the thread is copying: the next commit tries again.
    sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  } else {
    m_wake.notify_one();
  }
}

void LogCheckpointer::Run() {
  sqlite3* db = nullptr;
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_wanted || m_stopping; });
    if (m_stopping) break;
    m_wanted = false;
    const std::uint64_t generation = m_wantedGeneration;
    lock.unlock();
    // A connection knows the file is in WAL mode once it has read it.
    if (db == nullptr &&
        (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
         sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK)) {
      // The writer copies everything itself once the log is four times
      // as long; until then each commit asks again.
      sqlite3_close(db);
      db = nullptr;
    }
    int log = 0;
    int copied = 0;
    const bool done =
        db != nullptr && sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied) == SQLITE_OK;
    lock.lock();
    if (done) {
      m_copiedGeneration = generation;
      m_copiedFrames = copied;
    }
  }
  lock.unlock();
  sqlite3_close(db);
}

}  // namespace quellor::site
