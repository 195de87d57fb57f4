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
};

struct BrowserFrame {
  BrowserFrameKind kind;
  std::string payload;
};

// The helper's end of the socket, as the helper process sees it.
inline constexpr int kBrowserHelperSocketFd = 3;
// Longer payloads are a broken peer, not a long URL.
inline constexpr std::size_t kMaxBrowserFramePayload = 1u << 20;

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
  // A length beyond kMaxBrowserFramePayload arrived: nothing after it can be
  // trusted.
  bool Broken() const { return m_broken; }

 private:
  std::string m_buffer;
  std::size_t m_start = 0;
  bool m_broken = false;
};

// Reads what `socket` holds without waiting and hands it to `reader`.
// Returns false once the peer has gone (end of stream or an error). A
// broken stream shows only as the reader's Broken() once frames are taken.
bool ReceiveBrowserFrames(int socket, BrowserFrameReader& reader);

}  // namespace quellor
