#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "site/survey/SurveyCounts.h"

namespace quellor::survey {

// The rules' edition: counts kept under another are counted afresh, since
// the items they name may have changed.
inline constexpr std::int64_t kSurveyRulesVersion = 1;

// The survey's counts, kept in the receiver's own store beside the
// submissions and updated from the store's bookkeeping: the receiver's
// trigger records each submission that becomes a machine's latest of its
// month (survey_change), the survey's own each submission (survey_arrival);
// applying them turns both into counts (survey_month, survey_count) in one
// transaction that also deletes what it applied, so nothing counts twice or
// goes missing, whichever receiver commits first. One object serves one
// thread.
class ISurveyStore {
 public:
  virtual ~ISurveyStore() = default;

  // Counts everything afresh when no counts are kept or they were counted
  // by other rules. Returns whether it did.
  virtual bool RebuildIfNeeded() = 0;
  // Counts every stored submission afresh in place of the kept counts;
  // what the receivers store meanwhile stays pending for ApplyPending.
  virtual void Rebuild() = 0;
  // Applies up to `limit` pending changes, and every pending submission's
  // count, to the kept counts. Returns how many it applied (0: none were
  // pending, or another process is applying them).
  virtual std::size_t ApplyPending(std::size_t limit) = 0;
  // A number that changes whenever the kept counts do.
  virtual std::int64_t Version() = 0;
  virtual SurveyAggregates Load() = 0;
};

// "sqlite:PATH" or "postgresql://..." as quellor-site takes them; sets the
// receiver's schema up first when it is missing. Throws
// std::invalid_argument for another URI and site::StoreUnavailable when the
// store cannot be reached.
std::unique_ptr<ISurveyStore> OpenSurveyStore(std::string_view uri);

// What the two stores share: reading changes into counts and counts into
// rows and back.
namespace store {

struct PendingChange {
  std::int64_t sequence = 0;
  std::string month;
  std::int64_t added = 0;
  std::optional<std::int64_t> removed;
};

// The counts the changes make: the added submission's items counted, the
// removed one's no longer. A submission missing from `reports` (none
// should be) counts as a report of no facts.
SurveyAggregates ChangeCounts(const std::vector<PendingChange>& changes,
                              const std::unordered_map<std::int64_t, SurveyReport>& reports,
                              SurveyClassifier& classifier);

// The submission ids the changes name.
std::vector<std::int64_t> ChangeIds(const std::vector<PendingChange>& changes);

// Counts every stored submission afresh, from a stream in id order: every
// submission counts as one, and as its machine's report when it has no
// machine id or is its machine's latest of the month (the ids the store's
// machine_month table names). No report is kept meanwhile.
class FreshCount {
 public:
  explicit FreshCount(std::vector<std::int64_t> latestIds);
  void Add(std::int64_t id, const std::string& month, bool hasMachineId, const SurveyReport& report);
  const SurveyAggregates& Counts() const { return m_counts; }

 private:
  std::vector<std::int64_t> m_latest;  // ascending
  std::size_t m_next = 0;
  SurveyClassifier m_classifier;
  SurveyAggregates m_counts;
};

struct MonthRow {
  std::string month;
  std::int64_t machines = 0;
  std::int64_t submissions = 0;
};
// One kept count; `category` is a category's key, or "gpu_caption" for a
// graphics model's caption (item: the model, a line feed, the caption).
struct CountRow {
  std::string month;
  std::string category;
  std::string item;
  std::int64_t machines = 0;
};
inline constexpr std::string_view kCaptionCategory = "gpu_caption";

void ToRows(const SurveyAggregates& aggregates, std::vector<MonthRow>& months, std::vector<CountRow>& counts);
// Rows of an unknown category are left out.
SurveyAggregates FromRows(const std::vector<MonthRow>& months, const std::vector<CountRow>& counts);

}  // namespace store
}  // namespace quellor::survey
