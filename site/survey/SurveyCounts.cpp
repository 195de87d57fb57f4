/*
 * Keeps survey counts per month and does the calendar arithmetic on "YYYY-MM" texts. SurveyCounter
 * classifies each submission, decides whether it is its machine's latest of the month and passes
 * the outcome to SurveyAggregates, where additions, removals and replacements all run through
 * Count. The aggregates drop entries that reach zero, so two sets of counts can be compared with
 * ==. The counter must remember each identified machine's current items, since replacing them
 * means subtracting exactly what was added before.
 */
#include "site/survey/SurveyCounts.h"

#include <algorithm>
#include <cstdio>

namespace quellor::survey {
namespace {

struct YearMonth {
  int year = 0;
  int month = 0;
};

// Expects text that passes IsSurveyMonth: std::stoi throws when there is no number to read, and
// substr throws on text that is too short.
YearMonth Parse(std::string_view month) {
  return {std::stoi(std::string(month.substr(0, 4))), std::stoi(std::string(month.substr(5, 2)))};
}

// Zero padding makes text order equal calendar order for four-digit years, which the month-keyed
// maps rely on to iterate in time order.
std::string Format(YearMonth value) {
  char text[24];  // room for any two ints, so the compiler sees nothing cut
  std::snprintf(text, sizeof text, "%04d-%02d", value.year, value.month);
  return text;
}

}  // namespace

bool IsSurveyMonth(std::string_view text) {
  // The length is checked first because the fixed positions below are read without further bounds
  // checks.
  if (text.size() != 7 || text[4] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const int month = (text[5] - '0') * 10 + (text[6] - '0');
  return month >= 1 && month <= 12;
}

std::string PreviousMonth(std::string_view month) {
  YearMonth value = Parse(month);
  // "2024-01" drops to month 0 and becomes "2023-12".
  if (--value.month == 0) value = {value.year - 1, 12};
  return Format(value);
}

std::string NextMonth(std::string_view month) {
  YearMonth value = Parse(month);
  if (++value.month == 13) value = {value.year + 1, 1};
  return Format(value);
}

int DaysInMonth(std::string_view month) {
  const YearMonth value = Parse(month);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2000 and 2024 are leap years, 1900 is not.
  const bool leap = (value.year % 4 == 0 && value.year % 100 != 0) || value.year % 400 == 0;
  return value.month == 2 && leap ? 29 : kDays[value.month - 1];
}

void SurveyAggregates::AddSubmissions(const std::string& month, std::int64_t count) {
  m_months[month].submissions += count;
}

void SurveyAggregates::AddMachine(const std::string& month, const MachineItems& items) { Count(month, items, 1); }

void SurveyAggregates::RemoveMachine(const std::string& month, const MachineItems& items) { Count(month, items, -1); }

void SurveyAggregates::ReplaceMachine(const std::string& month, const MachineItems& before, const MachineItems& after) {
  // Unchanged items would only be subtracted and added back, so the maps are left alone.
  if (before == after) return;
  Count(month, before, -1);
  Count(month, after, 1);
}

void SurveyAggregates::Count(const std::string& month, const MachineItems& items, std::int64_t step) {
  MonthCounts& counts = m_months[month];
  counts.machines += step;
  // A count that falls to 0 goes, so counts kept up to date one change at a
  // time equal the counts made afresh.
  const auto add = [step](std::map<std::string, std::int64_t>& map, const std::string& key) {
    auto [entry, inserted] = map.try_emplace(key, 0);
    // A step of -1 on a missing key stores -1 rather than being refused, which lets an aggregate
    // hold pure changes as well as totals.
    if ((entry->second += step) == 0) map.erase(entry);
  };
  for (std::size_t i = 0; i < kCategoryCount; ++i) add(counts.items[i], items.items[i]);
  // A machine without a caption still counts in its categories; it just adds nothing to the
  // captions.
  if (!items.gpuCaption.empty()) {
    const std::string& model = items[Category::kGpuModel];
    auto& captions = counts.gpuCaptions[model];
    add(captions, items.gpuCaption);
    // An empty inner map left behind would make otherwise equal counts compare unequal.
    if (captions.empty()) counts.gpuCaptions.erase(model);
  }
  // A month goes when nothing of it is left; as a sum of changes (the
  // store's), one machine in and one out leaves its items' changes.
  const bool empty = counts.machines == 0 && counts.submissions == 0 && counts.gpuCaptions.empty() &&
                     std::all_of(counts.items.begin(), counts.items.end(), [](const auto& map) { return map.empty(); });
  // Has to come last, since counts refers into the entry erased here.
  if (empty) m_months.erase(month);
}

// The setters overwrite rather than add, and unlike Count they keep a zero they are given.
void SurveyAggregates::SetMonth(const std::string& month, std::int64_t machines, std::int64_t submissions) {
  MonthCounts& counts = m_months[month];
  counts.machines = machines;
  counts.submissions = submissions;
}

void SurveyAggregates::SetItem(const std::string& month, Category category, const std::string& item,
                               std::int64_t machines) {
  m_months[month].items[static_cast<std::size_t>(category)][item] = machines;
}

void SurveyAggregates::SetCaption(const std::string& month, const std::string& model, const std::string& caption,
                                  std::int64_t machines) {
  m_months[month].gpuCaptions[model][caption] = machines;
}

// The caption takes the extra slot after the categories. A new text's number is the size of
// m_texts before it is appended, so it is also its index there; texts are never removed, which
// keeps earlier numbers valid.
SurveyCounter::PooledItems SurveyCounter::Pool(const MachineItems& items) {
  PooledItems pooled{};
  for (std::size_t i = 0; i <= kCategoryCount; ++i) {
    const std::string& text = i < kCategoryCount ? items.items[i] : items.gpuCaption;
    auto [entry, inserted] = m_textNumbers.try_emplace(text, static_cast<std::uint32_t>(m_texts.size()));
    if (inserted) m_texts.push_back(text);
    pooled[i] = entry->second;
  }
  return pooled;
}

MachineItems SurveyCounter::Unpool(const PooledItems& pooled) const {
  MachineItems items;
  for (std::size_t i = 0; i < kCategoryCount; ++i) items.items[i] = m_texts[pooled[i]];
  items.gpuCaption = m_texts[pooled[kCategoryCount]];
  return items;
}

void SurveyCounter::Add(const SurveySubmission& submission) {
  const std::string month = submission.month.empty() ? site::MonthOf(submission.receivedMicros) : submission.month;
  // Counted before any decision about the machine, so a superseded report still counts as a
  // submission.
  m_aggregates.AddSubmissions(month);
  const MachineItems items = m_classifier.Classify(submission.report);
  // Without an id there is nothing to match later reports against, so each such report counts as a
  // machine of its own.
  if (!submission.machineId) {
    m_aggregates.AddMachine(month, items);
    return;
  }
  // The month is part of the key, so one machine is tracked separately in each month it reports.
  auto [entry, inserted] = m_latest.try_emplace(month + *submission.machineId);
  Latest& latest = entry->second;
  if (inserted) {
    latest = {submission.receivedMicros, submission.id, Pool(items)};
    m_aggregates.AddMachine(month, items);
    return;
  }
  // Pairs compare by time, then id: at equal times id 8 replaces id 7, while 7 arriving after 8 is
  // ignored. This makes the result independent of arrival order.
  if (std::pair(submission.receivedMicros, submission.id) <= std::pair(latest.receivedMicros, latest.id)) return;
  // Must run before latest is overwritten, because the old items are what gets subtracted. The
  // month's machine total stays the same.
  m_aggregates.ReplaceMachine(month, Unpool(latest.items), items);
  latest = {submission.receivedMicros, submission.id, Pool(items)};
}

}  // namespace quellor::survey
