/*
 * Turns published survey rows into inline SVG written straight to an HtmlWriter, with one function
 * for bars and one for lines over time. Shares travel as integer hundredths of a percent and
 * become floating point only where a coordinate is worked out, while visible figures go through
 * HundredthsText. The line chart first picks its items from the given month, then gathers their
 * shares from the whole survey into a grid of item by calendar month. Scale, lines, dots and
 * legend all read that grid or the item list by the same index, which ties a colour to its name.
 */
#include "site/survey/SurveyCharts.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace quellor::survey {
namespace {

// Both charts share this viewBox width. Coordinates are in viewBox units, not screen pixels.
constexpr double kChartWidth = 400;

// 1234 hundredths become 12.34.
double Percent(std::int64_t hundredths) { return hundredths / 100.0; }

// The calendar months from the survey's first to its last.
std::vector<std::string> CalendarMonths(const PublishedSurvey& survey) {
  std::vector<std::string> months;
  // front() and back() below need at least one month.
  if (survey.months.empty()) return months;
  // The walk ends only on meeting the last month's exact text, so survey.months must be in
  // ascending order and written as NextMonth writes it. From "2023-11" to "2024-02" it yields four
  // months, whether or not December has an entry.
  for (std::string month = survey.months.front().month;; month = NextMonth(month)) {
    months.push_back(month);
    if (month == survey.months.back().month) break;
  }
  return months;
}

// The result points into rows, so it is usable only while that vector lives unchanged. The stable
// sort keeps items with equal machine counts in their published order, which keeps the choice at
// the cut-off predictable.
std::vector<const PublishedRow*> TrendItems(const std::vector<PublishedRow>& rows) {
  std::vector<const PublishedRow*> items;
  for (const PublishedRow& row : rows) {
    if (row.item != kOtherItem && row.item != kUnknownItem && !row.apart) items.push_back(&row);
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const PublishedRow* a, const PublishedRow* b) { return a->machines > b->machines; });
  if (items.size() > kTrendItems) items.resize(kTrendItems);
  return items;
}

// The leading space matters: callers have already opened the class attribute with a first class
// name and close it afterwards.
void SeriesClass(HtmlWriter& html, std::size_t series) { html.Markup(" s").Text(std::to_string(series)); }

}  // namespace

void WriteBarChart(HtmlWriter& html, Category category, const std::vector<PublishedRow>& rows) {
  constexpr double kRowHeight = 30;
  constexpr double kBarWidth = kChartWidth - 2;
  // Starting at 1 instead of 0 keeps the division for the bar width defined when there are no
  // shares above zero.
  std::int64_t largest = 1;
  for (const PublishedRow& row : rows) largest = std::max(largest, row.shareHundredths);
  const double height = rows.size() * kRowHeight + 4;
  html.Markup("<svg class=\"bars\" role=\"img\" viewBox=\"0 0 ")
      .Number(kChartWidth, 0)
      .Markup(" ")
      .Number(height, 0)
      .Markup("\" aria-label=\"")
      .Text(InfoOf(category).name)
      .Markup("：各项占比\">");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PublishedRow& row = rows[i];
    const double y = i * kRowHeight;
    // The largest share fills 398 units; with a largest of 5000, a share of 2500 gets 199. The
    // floor of 2 keeps a tiny or zero share visible.
    const double width = std::max(2.0, kBarWidth * row.shareHundredths / largest);
    // Each row owns a band 30 units high: the label's baseline sits 12 below its top and the bar
    // runs from 16 to 26.
    html.Markup("<text class=\"label\" x=\"0\" y=\"")
        .Number(y + 12)
        .Markup("\">")
        .Text(row.item)
        .Markup(" · ")
        .Text(HundredthsText(row.shareHundredths))
        .Markup("%</text><rect class=\"bar");
    if (row.item == kOtherItem) html.Markup(" other");
    if (row.apart) html.Markup(" apart");
    html.Markup("\" data-item=\"")
        .Text(row.item)
        .Markup("\" data-share=\"")
        .Text(HundredthsText(row.shareHundredths))
        .Markup("\" x=\"0\" y=\"")
        .Number(y + 16)
        .Markup("\" width=\"")
        .Number(width)
        .Markup("\" height=\"10\" rx=\"2\"><title>")
        .Text(row.item)
        .Markup("：")
        .Text(HundredthsText(row.shareHundredths))
        .Markup("%</title></rect>");
  }
  html.Markup("</svg>");
}

void WriteTrendChart(HtmlWriter& html, const PublishedSurvey& survey, Category category, const PublishedMonth& month) {
  const std::vector<const PublishedRow*> items = TrendItems(month[category]);
  // With nothing to plot, not even an empty figure is written.
  if (items.empty()) return;
  const std::vector<std::string> months = CalendarMonths(survey);
  // Holds pointers into survey, which outlives this call. Should a month occur twice, the later
  // entry wins.
  std::map<std::string, const PublishedMonth*> byMonth;
  for (const PublishedMonth& entry : survey.months) byMonth[entry.month] = &entry;

  // Each item's share in each calendar month it was published in.
  std::vector<std::vector<std::optional<std::int64_t>>> series(items.size(),
                                                               std::vector<std::optional<std::int64_t>>(months.size()));
  std::int64_t largest = 1;
  for (std::size_t m = 0; m < months.size(); ++m) {
    const auto found = byMonth.find(months[m]);
    // A calendar month without an entry leaves its column of the grid empty, which later breaks
    // the lines there.
    if (found == byMonth.end()) continue;
    for (const PublishedRow& row : (*found->second)[category]) {
      for (std::size_t s = 0; s < items.size(); ++s) {
        // Items are matched by text alone, so a row's rank or apart flag in other months plays no
        // part. Only matched rows raise largest, so the scale fits the plotted lines and not the
        // rows left out.
        if (row.item != items[s]->item) continue;
        series[s][m] = row.shareHundredths;
        largest = std::max(largest, row.shareHundredths);
      }
    }
  }

  constexpr double kHeight = 200;
  constexpr double kLeft = 40, kRight = 24, kTop = 10, kBottom = 30;
  const double plotWidth = kChartWidth - kLeft - kRight;
  const double plotHeight = kHeight - kTop - kBottom;
  // The vertical scale ends at the next multiple of 5 % above the largest.
  const double top = std::min(100.0, std::max(5.0, 5.0 * std::ceil(Percent(largest) / 5.0)));
  // A single month is centred at 208, which also avoids dividing by zero. Three months land at 40,
  // 208 and 376.
  const auto x = [&](std::size_t m) {
    return months.size() == 1 ? kLeft + plotWidth / 2 : kLeft + plotWidth * m / (months.size() - 1);
  };
  // SVG's y axis points down, hence the 1 minus. With a largest share of 1200, top is 15, and that
  // share is drawn at 10 + 160 * (1 - 0.8) = 42.
  const auto y = [&](std::int64_t hundredths) { return kTop + plotHeight * (1 - Percent(hundredths) / top); };

  html.Markup("<figure class=\"trend\"><svg class=\"trend\" role=\"img\" viewBox=\"0 0 ")
      .Number(kChartWidth, 0)
      .Markup(" ")
      .Number(kHeight, 0)
      .Markup("\" aria-label=\"")
      .Text(InfoOf(category).name)
      .Markup("：主要项目历月占比\">");
  for (double fraction : {0.0, 0.5, 1.0}) {
    const double lineY = kTop + plotHeight * (1 - fraction);
    // The label's second Number argument is 1 only when the value is not whole: a top of 15 gives
    // labels of 0, 7.5 and 15.
    html.Markup("<line class=\"grid\" x1=\"")
        .Number(kLeft)
        .Markup("\" x2=\"")
        .Number(kLeft + plotWidth)
        .Markup("\" y1=\"")
        .Number(lineY)
        .Markup("\" y2=\"")
        .Number(lineY)
        .Markup("\"/><text class=\"axis\" text-anchor=\"end\" x=\"")
        .Number(kLeft - 6)
        .Markup("\" y=\"")
        .Number(lineY + 4)
        .Markup("\">")
        .Number(top * fraction, top * fraction == std::floor(top * fraction) ? 0 : 1)
        .Markup("%</text>");
  }
  // At most six month labels: every step-th month and the last, which
  // takes the place of a regular one too close before it.
  const std::size_t step = std::max<std::size_t>(1, (months.size() + 4) / 5);
  const std::size_t last = months.size() - 1;
  for (std::size_t m = 0; m < months.size(); ++m) {
    // With 12 months step is 3 and last is 11: months 0, 3 and 6 are labelled, 9 is dropped for
    // being only two before the end, and 11 is kept.
    if (m != last && (m % step != 0 || last - m < step)) continue;
    // The first and the last month's labels stay inside the chart.
    if (m == 0 && months.size() > 1) {
      html.Markup("<text class=\"axis\" text-anchor=\"start\" x=\"");
    } else if (m == last && months.size() > 1) {
      html.Markup("<text class=\"axis\" text-anchor=\"end\" x=\"");
    } else {
      html.Markup("<text class=\"axis\" text-anchor=\"middle\" x=\"");
    }
    html.Number(x(m)).Markup("\" y=\"").Number(kHeight - 10).Markup("\">").Text(months[m]).Markup("</text>");
  }
  for (std::size_t s = 0; s < items.size(); ++s) {
    // One polyline per run of consecutive months with a share.
    for (std::size_t m = 0; m < months.size();) {
      if (!series[s][m]) {
        ++m;
        continue;
      }
      html.Markup("<polyline class=\"line");
      SeriesClass(html, s);
      html.Markup("\" points=\"");
      // This loop moves the outer loop's m, so the next pass starts at the gap that ended the run,
      // or stops at the end.
      for (; m < months.size() && series[s][m]; ++m) {
        html.Number(x(m)).Markup(",").Number(y(*series[s][m])).Markup(" ");
      }
      html.Markup("\"/>");
    }
    // The dots come after the lines because SVG paints in document order. They also show a month
    // whose neighbours are both gaps, where a one-point polyline has no length to draw.
    for (std::size_t m = 0; m < months.size(); ++m) {
      if (!series[s][m]) continue;
      html.Markup("<circle class=\"dot");
      SeriesClass(html, s);
      html.Markup("\" r=\"3\" cx=\"")
          .Number(x(m))
          .Markup("\" cy=\"")
          .Number(y(*series[s][m]))
          .Markup("\"><title>")
          .Text(items[s]->item)
          .Markup(" ")
          .Text(months[m])
          .Markup("：")
          .Text(HundredthsText(*series[s][m]))
          .Markup("%</title></circle>");
    }
  }
  html.Markup("</svg><figcaption><ul class=\"legend\">");
  // The same index s picks the class here as for the line and dots, so the legend must keep the
  // order of items.
  for (std::size_t s = 0; s < items.size(); ++s) {
    html.Markup("<li><span class=\"swatch");
    SeriesClass(html, s);
    html.Markup("\" aria-hidden=\"true\"></span>").Text(items[s]->item).Markup("</li>");
  }
  html.Markup("</ul></figcaption></figure>");
}

}  // namespace quellor::survey
