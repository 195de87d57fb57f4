/*
 * Formats one line per request and hands it to a background thread through m_buffer, which m_mutex
 * guards together with m_stopping. Write appends under the lock, and Flush, running on m_writer,
 * swaps the buffer out and writes it with the lock released. The destructor sets the flag, wakes
 * the thread and joins it after its last write.
 */
#include "site/AccessLog.h"

#include <chrono>
#include <ctime>

namespace quellor::site {

namespace {

constexpr std::size_t kFlushAtBytes = 64 * 1024;
constexpr std::size_t kMaxLoggedPath = 200;

void AppendPrintable(std::string& out, std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Escaping spaces and line breaks keeps a request on one line with its fields apart; escaping
    // the backslash keeps a literal \x20 distinct from an escaped space.
    if (byte < 0x21 || byte > 0x7E || c == '\\') {
      out += "\\x";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else {
      out += c;
    }
  }
}

}  // namespace

AccessLog::AccessLog(std::FILE* out) : m_out(out), m_writer([this] { Flush(); }) {}

AccessLog::~AccessLog() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_one();
  m_writer.join();
}

std::string AccessLog::Format(std::string_view method, std::string_view target, int status, std::size_t bytes,
                              std::int64_t durationMicros) {
  std::string line;
  AppendPrintable(line, method.substr(0, 16));
  line += ' ';
  std::string_view path = target.substr(0, target.find('?'));
  const bool cut = path.size() > kMaxLoggedPath;
  // The cut comes before escaping, so 200 raw bytes can grow to 800 characters, four for each
  // escaped byte.
  AppendPrintable(line, path.substr(0, kMaxLoggedPath));
  if (cut) line += "...";
  char rest[96];
  std::snprintf(rest, sizeof rest, " %d %zu %.3fms", status, bytes, durationMicros / 1000.0);
  line += rest;
  return line;
}

void AccessLog::Write(std::string_view method, std::string_view target, int status, std::size_t bytes,
                      std::int64_t durationMicros) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[40];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(stamp + length, sizeof stamp - length, ".%03dZ ", static_cast<int>(millis));
  std::string line = stamp + Format(method, target, status, bytes, durationMicros) + "\n";
  bool flushNow = false;
  {
    std::lock_guard lock(m_mutex);
    m_buffer += line;
    flushNow = m_buffer.size() >= kFlushAtBytes;
  }
  if (flushNow) m_wake.notify_one();
}

void AccessLog::Flush() {
  std::string out;
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait_for(lock, std::chrono::milliseconds(200),
                    [this] { return m_stopping || m_buffer.size() >= kFlushAtBytes; });
    out.swap(m_buffer);
    // Read under the same lock as the swap: once it is true, the batch just taken holds every line
    // appended before the stop, so the thread may return after writing it.
    const bool stopping = m_stopping;
    lock.unlock();
    if (!out.empty()) {
      std::fwrite(out.data(), 1, out.size(), m_out);
      std::fflush(m_out);
      out.clear();
    }
    if (stopping) return;
    lock.lock();
  }
}

}  // namespace quellor::site
