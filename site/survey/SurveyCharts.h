#pragma once

#include "site/survey/HtmlText.h"
#include "site/survey/SurveyTables.h"

namespace quellor::survey {

// A horizontal bar per row (`rect.bar`, its item in data-item), scaled to
// the largest share, each labelled with its item and share.
void WriteBarChart(HtmlWriter& html, Category category, const std::vector<PublishedRow>& rows);

// The shares of the month's top items (up to kTrendItems, most machines
// first, "其他", "未知" and the rows apart left out) over every calendar month
// from the first to the last with data; a month that did not publish an item
// leaves a gap in its line. Each line has its own colour and dash, named in
// the legend below.
inline constexpr std::size_t kTrendItems = 5;
void WriteTrendChart(HtmlWriter& html, const PublishedSurvey& survey, Category category, const PublishedMonth& month);

}  // namespace quellor::survey
