/*
 * Decides which address a request counts against and whether that address still has requests left.
 * RateLimitKey walks from the peer back through the forwarded addresses, asking an AddressSet
 * which of them are trusted, and its result is the key that RateLimiter::Allow looks up. Addresses
 * are compared as 16 bytes, so one prefix comparison serves both IPv4 and IPv6. The buckets and
 * the overflow count are shared between threads under one mutex.
 */
#include "site/RateLimiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace quellor::site {

namespace {

// An address as 16 bytes (IPv4 as its IPv4-mapped IPv6 form).
bool ParseAddress(std::string_view text, std::uint8_t bytes[16], bool& isIpv4) {
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  in_addr v4{};
  if (inet_pton(AF_INET, copy.c_str(), &v4) == 1) {
    std::memset(bytes, 0, 10);
    bytes[10] = bytes[11] = 0xFF;
    std::memcpy(bytes + 12, &v4, 4);
    isIpv4 = true;
    return true;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, copy.c_str(), &v6) == 1) {
    std::memcpy(bytes, &v6, 16);
    isIpv4 =
        bytes[10] == 0xFF && bytes[11] == 0xFF && std::all_of(bytes, bytes + 10, [](std::uint8_t b) { return b == 0; });
    return true;
  }
  return false;
}

bool IsLoopback(const std::uint8_t bytes[16], bool isIpv4) {
  if (isIpv4) return bytes[12] == 127;
  static constexpr std::uint8_t kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return std::memcmp(bytes, kLoopback, 16) == 0;
}

// Compares the whole bytes first, then the leading bits of the next one. For 108 bits that is 13
// bytes and a mask of 0xF0. The early return for a multiple of 8 also keeps 128 bits from reading
// a[16], past the end.
bool PrefixEquals(const std::uint8_t a[16], const std::uint8_t b[16], int bits) {
  const int whole = bits / 8;
  if (std::memcmp(a, b, static_cast<std::size_t>(whole)) != 0) return false;
  if (bits % 8 == 0) return true;
  const std::uint8_t mask = static_cast<std::uint8_t>(0xFF << (8 - bits % 8));
  return (a[whole] & mask) == (b[whole] & mask);
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The key of an address: IPv4 whole, IPv6 by its /64.
std::string KeyOf(std::string_view address) {
  std::uint8_t bytes[16];
  bool isIpv4 = false;
  if (!ParseAddress(address, bytes, isIpv4)) return std::string(address);
  if (isIpv4) return std::string(address);
  // The key holds the first 8 raw bytes, not printable text. The explicit length is needed because
  // those bytes may be zero.
  return std::string(reinterpret_cast<const char*>(bytes), 8) + "/64";
}

}  // namespace

// A range is stored only once all of it has parsed, so a false result leaves the set as it was.
// Without a slash the range is the single address.
bool AddressSet::Add(std::string_view range) {
  const std::size_t slash = range.find('/');
  Range parsed{};
  bool isIpv4 = false;
  if (!ParseAddress(range.substr(0, slash), parsed.bytes, isIpv4)) return false;
  const int full = isIpv4 ? 32 : 128;
  int bits = full;
  if (slash != std::string_view::npos) {
    const std::string_view length = range.substr(slash + 1);
    // One to three digits only, so std::stoi below can neither throw nor overflow.
    if (length.empty() || length.size() > 3 ||
        !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    bits = std::stoi(std::string(length));
    if (bits > full) return false;
  }
  parsed.bits = isIpv4 ? bits + 96 : bits;
  m_ranges.push_back(parsed);
  return true;
}

bool AddressSet::Contains(std::string_view address) const {
  std::uint8_t bytes[16];
  bool isIpv4 = false;
  if (!ParseAddress(address, bytes, isIpv4)) return false;
  if (IsLoopback(bytes, isIpv4)) return true;
  return std::any_of(m_ranges.begin(), m_ranges.end(),
                     [&](const Range& range) { return PrefixEquals(bytes, range.bytes, range.bits); });
}

std::string RateLimitKey(std::string_view peer, std::string_view forwardedFor, const AddressSet& trusted) {
  // The forwarded text is only read when the peer is trusted; otherwise the sender could name any
  // address it liked.
  if (!trusted.Contains(peer)) return KeyOf(peer);
  // Rightmost first: each proxy appends the address it was reached from.
  while (!forwardedFor.empty()) {
    const std::size_t comma = forwardedFor.rfind(',');
    const std::string_view hop = Trim(comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1));
    forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
    if (hop.empty()) continue;
    if (!trusted.Contains(hop)) return KeyOf(hop);
  }
  return {};
}

RateLimiter::RateLimiter(int perMinute, std::size_t maxAddresses)
    : m_capacity(perMinute), m_perMicro(perMinute / 60e6), m_maxAddresses(maxAddresses) {}

bool RateLimiter::Allow(std::string_view key, std::int64_t nowMicros) {
  // A limit of zero or less turns limiting off, and the empty key from RateLimitKey passes
  // uncounted.
  if (m_capacity <= 0 || key.empty()) return true;
  std::lock_guard lock(m_mutex);
  auto found = m_buckets.find(std::string(key));
  if (found == m_buckets.end()) {
    if (m_buckets.size() >= m_maxAddresses) Sweep(nowMicros);
    if (m_buckets.size() >= m_maxAddresses) {
      ++m_overflowed;
      return true;
    }
    found = m_buckets.emplace(std::string(key), Bucket{m_capacity, nowMicros}).first;
  }
  Bucket& bucket = found->second;
  // Tokens are refilled on demand from the time passed, capped at the capacity. At 60 a minute, 60
  // requests at one instant pass and the 61st is refused; half a second later the bucket holds 0.5
  // and still refuses, after a full second it allows one. A refusal costs no token.
  bucket.tokens = std::min(m_capacity, bucket.tokens + (nowMicros - bucket.updatedMicros) * m_perMicro);
  bucket.updatedMicros = nowMicros;
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

std::uint64_t RateLimiter::Overflowed() const {
  std::lock_guard lock(m_mutex);
  return m_overflowed;
}

// The caller must hold m_mutex, which is not recursive. A bucket that would be full by now behaves
// just like a newly made one, so dropping it changes no later answer. Each call visits the whole
// table.
void RateLimiter::Sweep(std::int64_t nowMicros) {
  std::erase_if(m_buckets, [&](const auto& entry) {
    return entry.second.tokens + (nowMicros - entry.second.updatedMicros) * m_perMicro >= m_capacity;
  });
}

}  // namespace quellor::site
