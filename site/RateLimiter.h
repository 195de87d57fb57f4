#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quellor::site {

// An address range given as a trusted proxy ("10.0.0.5", "10.0.0.0/8",
// "2001:db8::/32"). Loopback is always trusted.
class AddressSet {
 public:
  // False for text that is no address or range.
  bool Add(std::string_view range);
  bool Contains(std::string_view address) const;

 private:
  struct Range {
    std::uint8_t bytes[16];
    int bits;
  };
  std::vector<Range> m_ranges;
};

// Which address a request is counted against: its peer, or, when the peer is
// a trusted proxy (loopback included), the client address the proxy names
// last in X-Forwarded-For that is not itself trusted. Empty: exempt (the
// proxy's own requests, loopback without a forwarded address).
std::string RateLimitKey(std::string_view peer, std::string_view forwardedFor, const AddressSet& trusted);

// A token bucket per address: `perMinute` requests at once, refilled at
// `perMinute` a minute. IPv6 addresses count by their /64, the block one
// subscriber holds. The table is bounded: full, it forgets the addresses
// whose buckets are full again, and lets new ones through uncounted if that
// is not enough (counted in `Overflowed`).
class RateLimiter {
 public:
  RateLimiter(int perMinute, std::size_t maxAddresses = 100000);

  // Whether a request from `key` may go ahead at `nowMicros` (monotonic).
  bool Allow(std::string_view key, std::int64_t nowMicros);
  std::uint64_t Overflowed() const;

 private:
  struct Bucket {
    double tokens;
    std::int64_t updatedMicros;
  };
  void Sweep(std::int64_t nowMicros);

  double m_capacity;
  double m_perMicro;
  std::size_t m_maxAddresses;
  mutable std::mutex m_mutex;
  std::unordered_map<std::string, Bucket> m_buckets;
  std::uint64_t m_overflowed = 0;
};

}  // namespace quellor::site
