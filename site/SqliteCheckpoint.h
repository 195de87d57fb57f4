#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace quellor::site {

// Waits for another connection's write lock in short steps, up to 5 s: the
// survey holds it a millisecond or two at a time, which SQLite's own
// handler (sleeps growing to 100 ms) would turn into tens of milliseconds.
void WaitForLocksBriefly(sqlite3* db);

// Keeps the log short without stalling the writer. SQLite's own
// checkpoint runs inside the commit that fills the log: the writer copies
// tens of megabytes back into the database file and syncs it, and every
// answer waits (a p99 of 19 ms where 3 ms was the rest).
// Here a thread of its own copies (a passive checkpoint, which never blocks
// the writer), and once it has caught up with the log the writer copies the
// little that is left itself, so that its next commit starts the log
// afresh (a log is started afresh only once everything in it is copied,
// which a checkpoint running beside a busy writer never sees).
class LogCheckpointer {
 public:
  explicit LogCheckpointer(std::string path);
  ~LogCheckpointer();
  LogCheckpointer(const LogCheckpointer&) = delete;
  LogCheckpointer& operator=(const LogCheckpointer&) = delete;

  // The writer's connection calls it after each commit (its WAL hook), with
  // the log's length in pages.
  void AfterCommit(sqlite3* writer, int frames);

  // The log's length in pages (4 KiB each) that wakes the thread; at four
  // times it the writer copies everything itself (the thread is not
  // keeping up); within kFinishFrames of what the thread has copied, the
  // writer finishes. A longer log copies a page that many commits changed
  // (an index's) back once, but makes each fresh start rarer.
  static constexpr int kCheckpointFrames = 20000;
  static constexpr int kFinishFrames = 256;

 private:
  void Run();

  std::string m_path;
  int m_lastFrames = 0;  // the writer's alone
  std::mutex m_mutex;
  std::condition_variable m_wake;
  // Each fresh start of the log begins a generation: what the thread
  // copied of an earlier one says nothing of the current.
  std::uint64_t m_generation = 0;
  std::uint64_t m_wantedGeneration = 0;
  bool m_wanted = false;
  bool m_stopping = false;
  std::uint64_t m_copiedGeneration = ~std::uint64_t{0};
  int m_copiedFrames = 0;
  std::thread m_thread;  // started when first needed
};

}  // namespace quellor::site
