#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace quellor {

// What one GET brought back. Header values and the body are 8-bit text.
struct HttpAnswerNative {
  // False when no HTTP answer came at all: the name was not found, the
  // connection was refused or broke, TLS or the proxy failed, time ran out.
  bool answered = false;
  unsigned status = 0;
  std::string location;
  std::string refresh;
  std::string contentType;
  // The body's first bytes, up to the limit asked for.
  std::string body;
};

// A WinHTTP session as a browser would make its requests: the system's
// user agent string, the system's proxy settings (the user's Internet
// settings: a named proxy, automatic detection or a configuration script),
// certificates checked, redirects not followed (the caller follows them,
// to see each one), cookies kept for the session. Get blocks, so it runs
// on worker threads, any number at once.
class CHttpSessionNative {
 public:
  CHttpSessionNative();
  ~CHttpSessionNative();
  CHttpSessionNative(const CHttpSessionNative&) = delete;
  CHttpSessionNative& operator=(const CHttpSessionNative&) = delete;

  // A plain GET of `target` (path and query, sent as given) on `host`,
  // for the absolute `url` they come from. Reads at most `bodyLimit`
  // bytes of the body.
  HttpAnswerNative Get(const std::string& url, const std::string& host, unsigned port, bool secure,
                       const std::string& target, std::size_t bodyLimit);

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};

}  // namespace quellor
