#include "tests/submit/NavigationServer.h"

#include <json/json.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace quellor::test {

std::string ReceivedRequest::Path() const {
  const auto first = requestLine.find(' ');
  const auto last = requestLine.rfind(' ');
  return first == std::string::npos || last <= first ? std::string() : requestLine.substr(first + 1, last - first - 1);
}

NavigationServer::NavigationServer(const std::string& tlsCertificate, const std::string& tlsKey) {
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0) return;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  std::string script = QUELLOR_TEST_DATA_DIR "/navigation_server.py";
  std::string python = "/usr/bin/python3";
  std::string tlsOption = "--tls";
  std::string certificate = tlsCertificate;
  std::string key = tlsKey;
  std::vector<char*> argv = {python.data(), script.data()};
  if (!tlsCertificate.empty()) {
    argv.insert(argv.end(), {tlsOption.data(), certificate.data(), key.data()});
  }
  argv.push_back(nullptr);
  const int error = posix_spawn(&m_pid, python.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(output[1]);
  m_input = input[1];
  m_output = output[0];
  if (error != 0) {
    m_pid = -1;
    return;
  }
  std::string line;
  if (ReadLine(line, 10000)) m_root = line;
}

NavigationServer::~NavigationServer() {
  if (m_input >= 0) close(m_input);  // the server ends when its input ends
  if (m_pid > 0) {
    for (int tries = 0; tries < 200; ++tries) {
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      usleep(10000);
    }
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  if (m_output >= 0) close(m_output);
}

bool NavigationServer::ReadLine(std::string& line, int timeoutMs) {
  for (;;) {
    const auto end = m_buffer.find('\n');
    if (end != std::string::npos) {
      line = m_buffer.substr(0, end);
      m_buffer.erase(0, end + 1);
      return true;
    }
    pollfd ready{m_output, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char chunk[4096];
    const ssize_t got = read(m_output, chunk, sizeof chunk);
    if (got <= 0) return false;
    m_buffer.append(chunk, static_cast<std::size_t>(got));
  }
}

const std::vector<ReceivedRequest>& NavigationServer::Requests() {
  std::string line;
  while (m_output >= 0 && ReadLine(line, 0)) {
    Json::Value value;
    Json::Reader reader;
    if (!reader.parse(line, value)) continue;
    ReceivedRequest request{value["request"].asString(), {}};
    for (const Json::Value& field : value["headers"]) {
      request.headers.push_back(field[0].asString() + ": " + field[1].asString());
    }
    m_requests.push_back(std::move(request));
  }
  return m_requests;
}

int RefusingPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(probe);
  return port;
}

}  // namespace quellor::test
