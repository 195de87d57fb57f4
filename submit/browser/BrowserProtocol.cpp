#include "submit/browser/BrowserProtocol.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace quellor {

namespace {

constexpr std::size_t kHeaderSize = 5;

}  // namespace

std::string EncodeBrowserFrame(BrowserFrameKind kind, std::string_view payload) {
  const auto size = static_cast<std::uint32_t>(payload.size());
  std::string frame;
  frame.reserve(kHeaderSize + payload.size());
  frame.push_back(static_cast<char>(kind));
  for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((size >> shift) & 0xFF));
  frame.append(payload);
  return frame;
}

void BrowserFrameReader::Append(const char* data, std::size_t size) {
  if (m_broken) return;
  m_received += size;
  if (size > kMaxBrowserBuffered - Buffered()) {
    m_broken = true;
    m_buffer.clear();
    m_start = 0;
    return;
  }
  // Drop what was handed out already before the buffer grows.
  if (m_start > 0 && m_start == m_buffer.size()) {
    m_buffer.clear();
    m_start = 0;
  } else if (m_start > 4096 && m_start * 2 > m_buffer.size()) {
    m_buffer.erase(0, m_start);
    m_start = 0;
  }
  m_buffer.append(data, size);
}

std::optional<BrowserFrame> BrowserFrameReader::Next() {
  if (m_broken || m_buffer.size() - m_start < kHeaderSize) return std::nullopt;
  const auto* header = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_start);
  std::uint32_t size = 0;
  for (std::size_t i = 1; i < kHeaderSize; ++i) size = (size << 8) | header[i];
  if (size > kMaxBrowserFramePayload) {
    m_broken = true;
    return std::nullopt;
  }
  if (m_buffer.size() - m_start - kHeaderSize < size) return std::nullopt;
  BrowserFrame frame{static_cast<BrowserFrameKind>(header[0]), m_buffer.substr(m_start + kHeaderSize, size)};
  m_start += kHeaderSize + size;
  return frame;
}

bool ReceiveBrowserFrames(int socket, BrowserFrameReader& reader) {
  char buffer[16384];
  std::size_t read = 0;
  while (read < kBrowserReadPerTurn && !reader.Broken()) {
    const ssize_t got = recv(socket, buffer, std::min(sizeof buffer, kBrowserReadPerTurn - read), MSG_DONTWAIT);
    if (got > 0) {
      reader.Append(buffer, static_cast<std::size_t>(got));
      read += static_cast<std::size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

}  // namespace quellor
