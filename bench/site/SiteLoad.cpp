// Load for quellor-site's benchmarks, two modes:
//   site_load rate PORT TARGETS_FILE RATE SECONDS CONNECTIONS
//     open loop at a fixed rate: request i is due at i / RATE seconds and
//     goes out on the first idle keep-alive connection; its latency counts
//     from when it was due (so a stall is not hidden by requests that were
//     never sent). Each target of the file (one a line, a machine's) is the
//     base of distinct requests, taken in turn: "&md=" and a number are
//     appended, so every request is a new submission and takes a durable
//     commit.
//   site_load hold PORT CONNECTIONS [idle]
//     opens CONNECTIONS keep-alive connections, sends one GET / on each
//     (with "idle", nothing), reads the answers, prints "held N" and keeps
//     them open until standard input closes.
// Prints the answers by status and the latency percentiles.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    std::perror("socket");
    std::exit(1);
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 && errno != EINPROGRESS) {
    std::perror("connect");
    std::exit(1);
  }
  return fd;
}

struct Connection {
  int fd = -1;
  std::string out;
  std::size_t sent = 0;
  std::string in;
  bool busy = false;
  Clock::time_point due;
};

// Whether `in` holds a whole answer; takes it off and returns its status.
int TakeAnswer(std::string& in) {
  const std::size_t end = in.find("\r\n\r\n");
  if (end == std::string::npos) return 0;
  std::size_t length = 0;
  const std::size_t header = in.find("Content-Length: ");
  if (header != std::string::npos && header < end) length = std::strtoul(in.c_str() + header + 16, nullptr, 10);
  if (in.size() < end + 4 + length) return 0;
  const int status = std::atoi(in.c_str() + 9);
  in.erase(0, end + 4 + length);
  return status;
}

void RaiseFileLimit() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
}

int Rate(int port, const char* targetsFile, double rate, double seconds, int connectionCount) {
  std::vector<std::string> bases;
  std::ifstream targets(targetsFile);
  for (std::string line; std::getline(targets, line);) {
    if (!line.empty()) bases.push_back(line);
  }
  if (bases.empty()) return 2;
  const int epoll = epoll_create1(0);
  std::vector<Connection> connections(connectionCount);
  std::deque<int> idle;
  for (int i = 0; i < connectionCount; ++i) {
    connections[i].fd = Connect(port);
    epoll_event event{EPOLLIN | EPOLLOUT | EPOLLET, {.u32 = static_cast<std::uint32_t>(i)}};
    epoll_ctl(epoll, EPOLL_CTL_ADD, connections[i].fd, &event);
    idle.push_back(i);
  }
  const long total = static_cast<long>(rate * seconds);
  std::deque<Clock::time_point> backlog;  // due, not yet sent
  std::vector<double> latencies;
  latencies.reserve(total);
  std::map<int, long> statuses;
  const Clock::time_point start = Clock::now() + std::chrono::milliseconds(100);
  long scheduled = 0, answered = 0, next = 0;
  const auto send = [&](int index, Clock::time_point due) {
    Connection& c = connections[index];
    const std::string& base = bases[next % bases.size()];
    c.out =
        "GET " + base + "&md=" + std::to_string((next / bases.size()) % 32768) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ++next;
    c.sent = 0;
    c.busy = true;
    c.due = due;
    const ssize_t written = write(c.fd, c.out.data(), c.out.size());
    if (written > 0) c.sent = static_cast<std::size_t>(written);
  };
  epoll_event events[256];
  while (answered < total) {
    const Clock::time_point now = Clock::now();
    while (scheduled < total && start + std::chrono::duration<double>(scheduled / rate) <= now) {
      backlog.push_back(start +
                        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(scheduled / rate)));
      ++scheduled;
    }
    while (!backlog.empty() && !idle.empty()) {
      send(idle.front(), backlog.front());
      idle.pop_front();
      backlog.pop_front();
    }
    int wait = 1;
    if (scheduled < total) {
      const auto until = start + std::chrono::duration<double>(scheduled / rate) - Clock::now();
      wait = std::max(0, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until).count()));
    }
    const int ready = epoll_wait(epoll, events, 256, std::min(wait, 1));
    for (int e = 0; e < ready; ++e) {
      const int index = static_cast<int>(events[e].data.u32);
      Connection& c = connections[index];
      if (c.busy && c.sent < c.out.size()) {
        const ssize_t written = write(c.fd, c.out.data() + c.sent, c.out.size() - c.sent);
        if (written > 0) c.sent += static_cast<std::size_t>(written);
      }
      char buffer[16384];
      for (;;) {
        const ssize_t got = read(c.fd, buffer, sizeof buffer);
        if (got <= 0) break;
        c.in.append(buffer, static_cast<std::size_t>(got));
      }
      while (c.busy) {
        const int status = TakeAnswer(c.in);
        if (status == 0) break;
        ++statuses[status];
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c.due).count());
        ++answered;
        c.busy = false;
        idle.push_back(index);
      }
    }
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&](double q) {
    return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(q * latencies.size()))];
  };
  std::printf("requests %ld in %.2f s (%.0f/s); latency ms p50 %.2f p90 %.2f p99 %.2f p99.9 %.2f max %.2f;", answered,
              elapsed, answered / elapsed, at(0.5), at(0.9), at(0.99), at(0.999), latencies.back());
  for (const auto& [status, count] : statuses) std::printf(" %d:%ld", status, count);
  std::printf("\n");
  return 0;
}

int Hold(int port, int count, bool idle) {
  std::vector<int> fds;
  std::vector<std::string> in(count);
  const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const int epoll = epoll_create1(0);
  for (int i = 0; i < count; ++i) {
    fds.push_back(Connect(port));
    epoll_event event{EPOLLIN | EPOLLOUT | EPOLLET, {.u32 = static_cast<std::uint32_t>(i)}};
    epoll_ctl(epoll, EPOLL_CTL_ADD, fds[i], &event);
  }
  std::vector<bool> sent(count, false), done(count, false);
  int finished = 0;
  std::map<int, int> statuses;
  epoll_event events[512];
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  while (finished < count && Clock::now() < deadline) {
    const int ready = epoll_wait(epoll, events, 512, 100);
    for (int e = 0; e < ready; ++e) {
      const int i = static_cast<int>(events[e].data.u32);
      if (idle && (events[e].events & EPOLLOUT) && !done[i]) {
        done[i] = true;
        ++finished;
      }
      if (!idle && !sent[i] && (events[e].events & EPOLLOUT)) {
        sent[i] = write(fds[i], request.data(), request.size()) == static_cast<ssize_t>(request.size());
      }
      char buffer[4096];
      for (;;) {
        const ssize_t got = read(fds[i], buffer, sizeof buffer);
        if (got <= 0) break;
        in[i].append(buffer, static_cast<std::size_t>(got));
      }
      if (!done[i]) {
        if (const int status = TakeAnswer(in[i])) {
          done[i] = true;
          ++finished;
          ++statuses[status];
        }
      }
    }
  }
  std::printf("held %d", finished);
  for (const auto& [status, n] : statuses) std::printf(" %d:%d", status, n);
  std::printf("\n");
  std::fflush(stdout);
  char byte;
  while (read(0, &byte, 1) > 0) {
  }
  return finished == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  RaiseFileLimit();
  if (argc == 7 && std::strcmp(argv[1], "rate") == 0) {
    return Rate(std::atoi(argv[2]), argv[3], std::atof(argv[4]), std::atof(argv[5]), std::atoi(argv[6]));
  }
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "hold") == 0) {
    return Hold(std::atoi(argv[2]), std::atoi(argv[3]), argc == 5 && std::strcmp(argv[4], "idle") == 0);
  }
  std::fprintf(stderr,
               "usage: site_load rate PORT TARGETS_FILE RATE SECONDS CONNECTIONS\n"
               "       site_load hold PORT CONNECTIONS [idle]\n");
  return 2;
}
