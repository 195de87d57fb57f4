/*
 * Buffers synthetic submissions, turns each into a signed GET URL and keeps what the receiver's
 * decision accepts, then writes it to the store in arrival order. Add flushes by itself once 4096
 * are pending. The destructor writes nothing, so a caller has to call Flush after its last Add.
 */
#include "tools/survey/SyntheticStore.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "site/RequestDecision.h"
#include "submit/SubmissionRequest.h"

namespace quellor::survey::synthetic {
namespace {

constexpr std::size_t kBatch = 4096;

}  // namespace

SyntheticStoreWriter::SyntheticStoreWriter(std::unique_ptr<site::ISubmissionStore> store, site::SiteSettings settings)
    : m_store(std::move(store)), m_settings(std::move(settings)) {
  m_pending.reserve(kBatch);
}

SyntheticStoreWriter::~SyntheticStoreWriter() = default;

void SyntheticStoreWriter::Add(SyntheticSubmission submission) {
  m_pending.push_back(std::move(submission));
  if (m_pending.size() >= kBatch) Flush();
}

void SyntheticStoreWriter::Flush() {
  if (m_pending.empty()) return;
  std::vector<site::Arrival> arrivals(m_pending.size());
  std::vector<std::string> refused(m_pending.size());
  const Settings toolSettings{m_settings.siteRoot, m_settings.signingSecret};
  // hardware_concurrency may return 0 when the number is unknown; the lower bound keeps one
  // worker.
  const unsigned workers = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned worker = 0; worker < workers; ++worker) {
    // Worker w takes indices w, w + workers and so on. No two threads touch the same slot of the
    // presized vectors, so no lock is needed.
    threads.emplace_back([&, worker] {
      for (std::size_t i = worker; i < m_pending.size(); i += workers) {
        SyntheticSubmission& made = m_pending[i];
        Json::Value report = made.report;
        const std::string url =
            BuildSubmissionUrl(report, made.phoneNumber, made.email, toolSettings, made.randomNumber);
        site::Decision decision = site::DecideRequest("GET", url, m_settings);
        if (decision.outcome != site::Outcome::kStore) {
          refused[i] = std::string(site::ReasonName(decision.refusal));
          continue;
        }
        arrivals[i] = site::Arrival{std::move(decision.submission), made.receivedMicros};
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Refusals are checked before the first PutBatch, so one refused request keeps the whole flush
  // out of the store.
  for (std::size_t i = 0; i < refused.size(); ++i) {
    if (!refused[i].empty()) {
      throw std::runtime_error("the receiver refused synthetic submission " + std::to_string(m_pending[i].sequence) +
                               ": " + refused[i]);
    }
  }
  // The store's batches as the receiver's group commit makes them.
  constexpr std::size_t kPerCommit = 1024;
  // The last batch may be short: 2500 arrivals go out as 1024, 1024 and 452.
  for (std::size_t start = 0; start < arrivals.size(); start += kPerCommit) {
    const std::size_t count = std::min(kPerCommit, arrivals.size() - start);
    for (site::PutResult result : m_store->PutBatch(std::span(arrivals).subspan(start, count))) {
      (result == site::PutResult::kStored ? m_stored : m_duplicates) += 1;
    }
  }
  m_pending.clear();
}

}  // namespace quellor::survey::synthetic
