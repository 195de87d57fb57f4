#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "site/SiteSettings.h"
#include "site/Store.h"
#include "tools/survey/SyntheticSurvey.h"

namespace quellor::survey::synthetic {

// Writes synthetic submissions into a store the way quellor-site stores
// what it accepts: each becomes the tool's signed request (the tool's own
// code), which the receiver's decision verifies and turns into what it
// keeps; then the store's batch write, with the generator's arrival time.
// Requests are signed and decided on every processor, written in order.
class SyntheticStoreWriter {
 public:
  SyntheticStoreWriter(std::unique_ptr<site::ISubmissionStore> store, site::SiteSettings settings);
  ~SyntheticStoreWriter();

  void Add(SyntheticSubmission submission);
  // Writes what is pending. Throws std::runtime_error for a request the
  // receiver refused (the generator's fault) and site::StoreUnavailable.
  void Flush();

  std::int64_t Stored() const { return m_stored; }
  std::int64_t Duplicates() const { return m_duplicates; }

 private:
  std::unique_ptr<site::ISubmissionStore> m_store;
  site::SiteSettings m_settings;
  std::vector<SyntheticSubmission> m_pending;
  std::int64_t m_stored = 0;
  std::int64_t m_duplicates = 0;
};

}  // namespace quellor::survey::synthetic
