#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quellor::test {

// One request as the server received it: the request line and the header
// fields in the order and spelling they arrived in, one "Name: value" each.
struct ReceivedRequest {
  std::string requestLine;
  std::vector<std::string> headers;

  std::string Path() const;  // the request target
};

// navigation_server.py on a free loopback port, for one test: started by
// the constructor, stopped by the destructor.
class NavigationServer {
 public:
  // `tlsCertificate` and `tlsKey` (files) make it an HTTPS server.
  explicit NavigationServer(const std::string& tlsCertificate = {}, const std::string& tlsKey = {});
  ~NavigationServer();
  NavigationServer(const NavigationServer&) = delete;
  NavigationServer& operator=(const NavigationServer&) = delete;

  bool Started() const { return !m_root.empty(); }
  // "http://127.0.0.1:PORT/" or "https://..."
  const std::string& Host() const { return m_root; }
  // The site root of one of the server's behaviours.
  std::string Root(const std::string& behaviour) const { return m_root + behaviour + "/"; }
  // Every request received so far.
  const std::vector<ReceivedRequest>& Requests();

 private:
  bool ReadLine(std::string& line, int timeoutMs);

  pid_t m_pid = -1;
  int m_input = -1;
  int m_output = -1;
  std::string m_buffer;
  std::string m_root;
  std::vector<ReceivedRequest> m_requests;
};

// A loopback port on which nothing listens.
int RefusingPort();

}  // namespace quellor::test
