#include "site/survey/SurveyTables.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace quellor::survey {
namespace {

// Where a row goes: real rows, rows apart, "未知", "其他".
int Group(const PublishedRow& row) {
  if (row.item == kOtherItem) return 3;
  if (row.item == kUnknownItem) return 2;
  return row.apart ? 1 : 0;
}

void Order(Category category, std::vector<PublishedRow>& rows) {
  const bool buckets = InfoOf(category).order == RowOrder::kByBucket;
  std::sort(rows.begin(), rows.end(), [&](const PublishedRow& a, const PublishedRow& b) {
    if (Group(a) != Group(b)) return Group(a) < Group(b);
    if (buckets) {
      const std::optional<long long> rankA = BucketRank(category, a.item);
      const std::optional<long long> rankB = BucketRank(category, b.item);
      if (rankA.has_value() != rankB.has_value()) return rankA.has_value();
      if (rankA && *rankA != *rankB) return *rankA < *rankB;
    }
    if (a.machines != b.machines) return a.machines > b.machines;
    return a.item < b.item;
  });
}

std::vector<PublishedRow> PublishCategory(Category category, const MonthCounts& counts) {
  std::vector<PublishedRow> rows;
  std::int64_t folded = 0;
  for (const auto& [item, machines] : counts[category]) {
    if (machines < kPublishThreshold || item == kOtherItem) {
      folded += machines;
      continue;
    }
    PublishedRow row;
    row.item = item;
    row.machines = machines;
    if (category == Category::kGpuModel) {
      const AdapterKind kind = AdapterKindOf(item);
      row.apart = kind == AdapterKind::kBasic || kind == AdapterKind::kVirtual;
      if (auto captions = counts.gpuCaptions.find(item); captions != counts.gpuCaptions.end()) {
        for (const auto& [caption, captionMachines] : captions->second) {
          if (captionMachines >= kPublishThreshold) row.captions.emplace_back(caption, captionMachines);
        }
        std::stable_sort(row.captions.begin(), row.captions.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
      }
    }
    rows.push_back(std::move(row));
  }
  if (folded > 0) {
    PublishedRow other;
    other.item = kOtherItem;
    other.machines = folded;
    rows.push_back(std::move(other));
  }
  for (PublishedRow& row : rows) row.shareHundredths = ShareHundredths(row.machines, counts.machines);
  Order(category, rows);
  return rows;
}

}  // namespace

std::int64_t ShareHundredths(std::int64_t machines, std::int64_t total) {
  if (total <= 0) return 0;
  return (machines * 20000 + total) / (2 * total);
}

const PublishedMonth* PublishedSurvey::Find(std::string_view month) const {
  for (const PublishedMonth& entry : months) {
    if (entry.month == month) return &entry;
  }
  return nullptr;
}

PublishedSurvey Publish(const SurveyAggregates& aggregates) {
  PublishedSurvey survey;
  for (const auto& [month, counts] : aggregates.Months()) {
    if (counts.machines <= 0) continue;
    PublishedMonth published{month, counts.machines, counts.submissions, {}};
    for (const CategoryInfo& info : Categories()) {
      published.rows[static_cast<std::size_t>(info.category)] = PublishCategory(info.category, counts);
    }
    survey.submissions += counts.submissions;
    survey.months.push_back(std::move(published));
  }
  // Changes against the calendar month before, where it has data: a row
  // that month folded into "其他" has no change, or its hidden count would
  // follow from the two shares.
  for (std::size_t i = 1; i < survey.months.size(); ++i) {
    PublishedMonth& current = survey.months[i];
    const PublishedMonth& before = survey.months[i - 1];
    if (before.month != PreviousMonth(current.month)) continue;
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
      std::unordered_map<std::string_view, std::int64_t> shares;
      for (const PublishedRow& earlier : before.rows[c]) shares.emplace(earlier.item, earlier.shareHundredths);
      for (PublishedRow& row : current.rows[c]) {
        if (auto earlier = shares.find(row.item); earlier != shares.end()) {
          row.changeHundredths = row.shareHundredths - earlier->second;
        }
      }
    }
  }
  return survey;
}

}  // namespace quellor::survey
