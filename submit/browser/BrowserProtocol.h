#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quellor {

// What the program and its browser helper say to each other over the one
// socket between them. A frame is a kind byte, the payload's length as four
// bytes (most significant first) and the payload. Each side ignores kinds it
// does not know, so either can grow without breaking the other.
enum class BrowserFrameKind : char {
  // Program to helper.
  Navigate = 'N',  // payload: the URL to load in the main frame
  // Helper to program.
  Ready = 'R',           // the engine has started and can navigate
  BeforeNavigate = 'B',  // payload: the URL of a navigation the engine decided on
  LoadFinished = 'D',    // the main frame's load ended with its page
  LoadFailed = 'F',      // the main frame's load failed (network, TLS, HTTP stack)
  // The main frame's load failed before any HTTP answer came (connection
  // refused, name not found, TLS, proxy); payload: the URL. Sent before
  // its LoadFailed.
  NavigateError = 'E',
};

struct BrowserFrame {
  BrowserFrameKind kind;
  std::string payload;
};

// The helper's end of the socket, as the helper process sees it.
inline constexpr int kBrowserHelperSocketFd = 3;
// Longer payloads are a broken peer, not a long URL.
inline constexpr std::size_t kMaxBrowserFramePayload = 1u << 20;
// What one turn of the main loop reads from the socket: a peer that writes
// without pause cannot hold the loop.
inline constexpr std::size_t kBrowserReadPerTurn = 64u * 1024;
// What a reader holds at most: one whole frame of the longest kind and one
// turn's read. Frames are taken after every read, so only a peer that
// floods ever reaches it.
inline constexpr std::size_t kMaxBrowserBuffered = 5 + kMaxBrowserFramePayload + kBrowserReadPerTurn;

std::string EncodeBrowserFrame(BrowserFrameKind kind, std::string_view payload = {});

// Collects the bytes read from the socket and hands out whole frames. Frames
// are taken one at a time, so a handler that runs a nested loop (which may
// read more bytes) still sees every frame once and in order.
class BrowserFrameReader {
 public:
  void Append(const char* data, std::size_t size);
  // The next whole frame, or nullopt when none is complete yet or the
  // stream is broken.
  std::optional<BrowserFrame> Next();
  // A length beyond kMaxBrowserFramePayload arrived, or more than
  // kMaxBrowserBuffered bytes were waiting: nothing after it can be trusted.
  bool Broken() const { return m_broken; }
  // The bytes appended and not yet handed out in frames.
  std::size_t Buffered() const { return m_buffer.size() - m_start; }
  // Every byte appended so far.
  std::size_t Received() const { return m_received; }

 private:
  std::string m_buffer;
  std::size_t m_start = 0;
  std::size_t m_received = 0;
  bool m_broken = false;
};

// Reads what `socket` holds without waiting, at most kBrowserReadPerTurn
// bytes, and hands it to `reader`; the rest waits for the next turn.
// Returns false once the peer has gone (end of stream or an error). A
// broken stream shows as the reader's Broken().
bool ReceiveBrowserFrames(int socket, BrowserFrameReader& reader);

}  // namespace quellor
