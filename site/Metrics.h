#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "site/RequestDecision.h"

namespace quellor::site {

// The receiver's counters, rendered in Prometheus' text exposition format
// for the metrics address. Lock-free: every request thread counts.
class Metrics {
 public:
  void CountStored() { m_stored.fetch_add(1, std::memory_order_relaxed); }
  void CountDuplicate() { m_duplicates.fetch_add(1, std::memory_order_relaxed); }
  void CountStoreUnavailable() { m_storeUnavailable.fetch_add(1, std::memory_order_relaxed); }
  void CountRefused(Refusal refusal);
  void CountPage() { m_pages.fetch_add(1, std::memory_order_relaxed); }
  // From a submission's arrival at the store to its commit (or failure).
  void ObserveStoreLatency(std::int64_t micros);

  std::string Render() const;

  static constexpr std::array<std::int64_t, 12> kLatencyBucketsMicros = {
      250, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000, 250000, 1000000, 5000000};

 private:
  static constexpr std::size_t kRefusals = static_cast<std::size_t>(Refusal::kRateLimited) + 1;
  std::atomic<std::uint64_t> m_stored{0};
  std::atomic<std::uint64_t> m_duplicates{0};
  std::atomic<std::uint64_t> m_storeUnavailable{0};
  std::atomic<std::uint64_t> m_pages{0};
  std::array<std::atomic<std::uint64_t>, kRefusals> m_refused{};
  std::array<std::atomic<std::uint64_t>, kLatencyBucketsMicros.size() + 1> m_latencyBuckets{};
  std::atomic<std::uint64_t> m_latencySumMicros{0};
  std::atomic<std::uint64_t> m_latencyCount{0};
};

}  // namespace quellor::site
