/*
 * Counts outcomes in relaxed atomics and renders them as text. Each latency observed touches one
 * bucket, the sum and the count; Render turns the separate buckets into the running totals that
 * the format asks for. The counters are read one after another without a lock, so a text rendered
 * while requests are being counted may mix slightly different moments.
 */
#include "site/Metrics.h"

#include <cstdio>

namespace quellor::site {

void Metrics::CountRefused(Refusal refusal) {
  const auto index = static_cast<std::size_t>(refusal);
  // A value outside the array is dropped instead of being counted past its end.
  if (index < m_refused.size()) m_refused[index].fetch_add(1, std::memory_order_relaxed);
}

void Metrics::ObserveStoreLatency(std::int64_t micros) {
  // Bounds are inclusive: 250 goes to bucket 0, 251 to bucket 1, and 5000001 passes all twelve
  // bounds into the extra last bucket.
  std::size_t bucket = 0;
  while (bucket < kLatencyBucketsMicros.size() && micros > kLatencyBucketsMicros[bucket]) ++bucket;
  m_latencyBuckets[bucket].fetch_add(1, std::memory_order_relaxed);
  // A negative time counts as zero; cast to unsigned as it is, it would add a huge number.
  m_latencySumMicros.fetch_add(static_cast<std::uint64_t>(std::max<std::int64_t>(micros, 0)),
                               std::memory_order_relaxed);
  m_latencyCount.fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::Render() const {
  std::string text;
  const auto counter = [&](const char* name, const char* help, std::uint64_t value) {
    text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " counter\n" + name + " " +
            std::to_string(value) + "\n";
  };
  counter("quellor_site_submissions_accepted_total", "Submissions stored (each answered with the redirect).",
          m_stored.load());
  counter("quellor_site_submissions_duplicate_total", "Retries of a stored submission (redirect, nothing stored).",
          m_duplicates.load());
  counter("quellor_site_store_unavailable_total", "Submissions answered 503 because the store did not take them.",
          m_storeUnavailable.load());
  counter("quellor_site_pages_total", "Home and success pages served.", m_pages.load());

  text += "# HELP quellor_site_requests_rejected_total Requests refused, by reason.\n";
  text += "# TYPE quellor_site_requests_rejected_total counter\n";
  // Starts at 1, so the refusal whose value is 0 gets no line.
  for (std::size_t i = 1; i < m_refused.size(); ++i) {
    text += "quellor_site_requests_rejected_total{reason=\"" + std::string(ReasonName(static_cast<Refusal>(i))) +
            "\"} " + std::to_string(m_refused[i].load()) + "\n";
  }

  text += "# HELP quellor_site_store_latency_seconds Time from a submission's arrival to its commit.\n";
  text += "# TYPE quellor_site_store_latency_seconds histogram\n";
  std::uint64_t cumulative = 0;
  char bound[32];
  for (std::size_t i = 0; i <= kLatencyBucketsMicros.size(); ++i) {
    // Buckets holding 3, 2 and 0 are printed as 3, 5 and 5.
    cumulative += m_latencyBuckets[i].load();
    if (i < kLatencyBucketsMicros.size()) {
      // Bounds are printed in seconds: 250 becomes "0.00025".
      std::snprintf(bound, sizeof bound, "%g", kLatencyBucketsMicros[i] / 1e6);
    } else {
      std::snprintf(bound, sizeof bound, "+Inf");
    }
    text += std::string("quellor_site_store_latency_seconds_bucket{le=\"") + bound + "\"} " +
            std::to_string(cumulative) + "\n";
  }
  char sum[64];
  std::snprintf(sum, sizeof sum, "%.6f", m_latencySumMicros.load() / 1e6);
  text += std::string("quellor_site_store_latency_seconds_sum ") + sum + "\n";
  text += "quellor_site_store_latency_seconds_count " + std::to_string(m_latencyCount.load()) + "\n";
  return text;
}

}  // namespace quellor::site
