#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quellor::site {

// One line per request: time, method, path, status, bytes sent, duration.
// Never the query: it carries the player's phone number and address. Lines
// collect in a buffer that a thread of its own writes out every fifth of a
// second, so a request never waits on the log's descriptor.
class AccessLog {
 public:
  explicit AccessLog(std::FILE* out);
  ~AccessLog();  // writes what is left

  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // `target` may hold the query; only the path before "?" is written, with
  // bytes outside printable ASCII escaped, at most 200 of them.
  void Write(std::string_view method, std::string_view target, int status, std::size_t bytes,
             std::int64_t durationMicros);

  // The line as written, without the time (tests).
  static std::string Format(std::string_view method, std::string_view target, int status, std::size_t bytes,
                            std::int64_t durationMicros);

 private:
  void Flush();

  std::FILE* m_out;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::string m_buffer;
  bool m_stopping = false;
  std::thread m_writer;
};

}  // namespace quellor::site
