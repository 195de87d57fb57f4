#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "site/UtcTime.h"
#include "site/survey/MachineItems.h"

namespace quellor::survey {

// A submission counts in the UTC month of its arrival, site::MonthOf. The
// calendar month before and after "YYYY-MM"; the text of a month is checked
// by IsSurveyMonth.
std::string PreviousMonth(std::string_view month);
std::string NextMonth(std::string_view month);
bool IsSurveyMonth(std::string_view text);
int DaysInMonth(std::string_view month);

// One month's counts: every machine once (with its latest report of the
// month), every submission.
struct MonthCounts {
  std::int64_t machines = 0;
  std::int64_t submissions = 0;
  std::array<std::map<std::string, std::int64_t>, kCategoryCount> items;
  // Per graphics adapter model, the captions it was folded from.
  std::map<std::string, std::map<std::string, std::int64_t>> gpuCaptions;

  const std::map<std::string, std::int64_t>& operator[](Category category) const {
    return items[static_cast<std::size_t>(category)];
  }
  bool operator==(const MonthCounts&) const = default;
};

// The survey's counts of every month, updated one machine at a time: a
// machine's first report of a month adds it; a later report of the same
// machine and month replaces the earlier one's items by its own. Nothing
// here reads a report; the caller decides which report is a machine's
// latest (SurveyCounter, or the store's own bookkeeping).
class SurveyAggregates {
 public:
  void AddSubmissions(const std::string& month, std::int64_t count = 1);
  void AddMachine(const std::string& month, const MachineItems& items);
  void RemoveMachine(const std::string& month, const MachineItems& items);
  void ReplaceMachine(const std::string& month, const MachineItems& before, const MachineItems& after);

  // Counts as they were kept: a month's machines and submissions, and one
  // item's machines (in a category, or a graphics model's caption).
  void SetMonth(const std::string& month, std::int64_t machines, std::int64_t submissions);
  void SetItem(const std::string& month, Category category, const std::string& item, std::int64_t machines);
  void SetCaption(const std::string& month, const std::string& model, const std::string& caption,
                  std::int64_t machines);

  const std::map<std::string, MonthCounts>& Months() const { return m_months; }
  bool operator==(const SurveyAggregates&) const = default;

 private:
  void Count(const std::string& month, const MachineItems& items, std::int64_t step);

  std::map<std::string, MonthCounts> m_months;
};

// One stored submission as the survey counts it.
struct SurveySubmission {
  std::int64_t id = 0;  // the store's submission id: a report without a machine id counts by it
  std::int64_t receivedMicros = 0;
  std::string month;                     // as the store keeps it; "" for site::MonthOf(receivedMicros)
  std::optional<std::string> machineId;  // the machine id's bytes; none when the report had no serial
  SurveyReport report;
};

// Counts submissions in any order into SurveyAggregates: a machine counts
// once a month, with its latest submission of the month (the later time,
// and of equal times the higher id), and every submission counts as one.
class SurveyCounter {
 public:
  void Add(const SurveySubmission& submission);
  const SurveyAggregates& Aggregates() const { return m_aggregates; }

 private:
  // Items are kept as numbers of texts in a pool: a million machine months
  // share a few thousand texts.
  using PooledItems = std::array<std::uint32_t, kCategoryCount + 1>;
  struct Latest {
    std::int64_t receivedMicros = 0;
    std::int64_t id = 0;
    PooledItems items{};
  };
  PooledItems Pool(const MachineItems& items);
  MachineItems Unpool(const PooledItems& items) const;

  SurveyClassifier m_classifier;
  SurveyAggregates m_aggregates;
  std::unordered_map<std::string, Latest> m_latest;  // by month and machine id
  std::vector<std::string> m_texts;
  std::unordered_map<std::string, std::uint32_t> m_textNumbers;
};

}  // namespace quellor::survey
