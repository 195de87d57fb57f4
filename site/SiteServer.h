#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "site/AccessLog.h"
#include "site/GroupCommit.h"
#include "site/Metrics.h"
#include "site/RateLimiter.h"
#include "site/SiteSettings.h"

struct MHD_Daemon;

namespace quellor::site {

struct ListenAddress {
  std::string host;  // numeric: "127.0.0.1", "::1", "0.0.0.0"
  std::uint16_t port = 0;
};

// "HOST:PORT" or "[IPV6]:PORT"; nullopt when malformed.
std::optional<ListenAddress> ParseListenAddress(std::string_view text);

struct ServeLimits {
  int threads = 0;  // 0: one per processor
  unsigned maxConnections = 20000;
  unsigned connectionsPerAddress = 64;  // proxies and loopback exempt
  unsigned idleTimeoutSeconds = 15;
  int ratePerMinute = 120;  // per address; 0 turns it off
  AddressSet trustedProxies;
  std::string tlsCertificatePem;  // both empty: plain HTTP
  std::string tlsKeyPem;
};

// The public HTTP side: libmicrohttpd's epoll thread pool, which only moves
// bytes and statuses. Every request goes to DecideRequest; a submission is
// handed to the group commit with its connection suspended, and answered
// when its batch has committed (302) or failed (503).
class SiteServer {
 public:
  // Throws std::runtime_error when it cannot listen.
  SiteServer(const SiteSettings& settings, const ListenAddress& address, const ServeLimits& limits,
             GroupCommitter& committer, Metrics& metrics, AccessLog* accessLog);
  ~SiteServer();

  std::uint16_t Port() const;
  // Stops taking connections; those open are answered.
  void Quiesce();
  // Waits, at most `limit`, until every submission handed to the store has
  // had its answer queued (the commit's end resumes it): stopping the server
  // earlier would drop answers to rows already stored.
  void AwaitAnswers(std::chrono::milliseconds limit);

  // The state of one connection and what all connections share; defined
  // where libmicrohttpd's callbacks use them.
  struct Connection;
  struct Shared;

 private:
  std::unique_ptr<Shared> m_shared;
  std::vector<MHD_Daemon*> m_daemons;  // one per thread
};

// GET /metrics on its own address, in Prometheus' text format.
class MetricsServer {
 public:
  MetricsServer(const ListenAddress& address, const Metrics& metrics);
  ~MetricsServer();
  std::uint16_t Port() const;

 private:
  const Metrics& m_metrics;
  MHD_Daemon* m_daemon = nullptr;
};

}  // namespace quellor::site
