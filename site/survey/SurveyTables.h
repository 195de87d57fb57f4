#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "site/survey/SurveyCounts.h"

namespace quellor::survey {

// Fewest machines a row is published with: below this, a row folds into
// "其他", so no published figure can single out a player.
inline constexpr std::int64_t kPublishThreshold = 10;

// One published row of a category.
struct PublishedRow {
  std::string item;
  std::int64_t machines = 0;
  // Share of the month's machines in hundredths of a percent, rounded half
  // up: 1234 is 12.34 %.
  std::int64_t shareHundredths = 0;
  // Change since the calendar month before, in hundredths of a percentage
  // point; none when that month has no data or did not publish this row.
  std::optional<std::int64_t> changeHundredths;
  // A graphics model row of a basic or a virtual adapter: listed apart from
  // the real adapters'.
  bool apart = false;
  // A graphics model row's captions, each of at least kPublishThreshold
  // machines, most first.
  std::vector<std::pair<std::string, std::int64_t>> captions;
};

struct PublishedMonth {
  std::string month;  // "YYYY-MM"
  std::int64_t machines = 0;
  std::int64_t submissions = 0;
  std::array<std::vector<PublishedRow>, kCategoryCount> rows;

  const std::vector<PublishedRow>& operator[](Category category) const {
    return rows[static_cast<std::size_t>(category)];
  }
};

// Everything the page and the data files show: every month with data, the
// oldest first.
struct PublishedSurvey {
  std::vector<PublishedMonth> months;
  std::int64_t submissions = 0;  // over all months

  const PublishedMonth* Find(std::string_view month) const;
};

// The share of `machines` among `total` in hundredths of a percent, rounded
// half up.
std::int64_t ShareHundredths(std::int64_t machines, std::int64_t total);

// Folds, orders and computes the shares and changes. Rows: by machines (or
// in bucket order, for the bucket categories), "未知" and "其他" last; the
// graphics models of basic and virtual adapters after the real ones.
PublishedSurvey Publish(const SurveyAggregates& aggregates);

}  // namespace quellor::survey
