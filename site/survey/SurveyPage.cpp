/*
 * Renders one month's results as a complete HTML page with its style inline. RenderSurveyPage
 * picks the month, then passes one HtmlWriter through the Write functions, which append in page
 * order: head, sample figures, navigation, one section per category. Tags opened by one function
 * may be closed by another, so the order of the calls is part of the markup. Values go in through
 * Text and fixed fragments through Markup; keep to that split for anything taken from a report.
 */
#include "site/survey/SurveyPage.h"

#include "site/survey/HtmlText.h"
#include "site/survey/SurveyCharts.h"

namespace quellor::survey {
namespace {

// The page's whole style: no file of its own, nothing from another site.
constexpr char kStyle[] = R"css(
:root{color-scheme:light;--ink:#1d2330;--muted:#5b6475;--line:#d9dee7;--accent:#2f6fdb}
*{box-sizing:border-box}
body{margin:0;font:15px/1.55 "Microsoft YaHei","PingFang SC","Noto Sans CJK SC","WenQuanYi Micro Hei",sans-serif;color:var(--ink);background:#f6f7f9}
header,main,footer{max-width:980px;margin:0 auto;padding:0 16px}
h1{font-size:1.6rem;margin:24px 0 8px}
h2{font-size:1.2rem;margin:0 0 12px}
a{color:var(--accent)}
.sample{display:flex;flex-wrap:wrap;gap:8px 28px;margin:0 0 12px;padding:0}
.sample div{min-width:7em}
.sample dt{color:var(--muted);font-size:.85rem}
.sample dd{margin:0;font-size:1.25rem;font-weight:600}
.months,.toc{display:flex;flex-wrap:wrap;gap:6px;margin:8px 0}
.months a,.toc a{padding:2px 8px;border:1px solid var(--line);border-radius:4px;background:#fff;text-decoration:none}
.months a[aria-current]{background:var(--accent);color:#fff;border-color:var(--accent)}
.notes{color:var(--muted);font-size:.9rem}
section.category{background:#fff;border:1px solid var(--line);border-radius:8px;padding:16px;margin:16px 0}
table{width:100%;border-collapse:collapse;margin-bottom:12px}
th,td{padding:4px 8px;border-bottom:1px solid var(--line);text-align:right;vertical-align:top}
th[scope=row],thead th:first-child{text-align:left;font-weight:normal;overflow-wrap:anywhere}
thead th{color:var(--muted);font-weight:normal;font-size:.85rem;white-space:nowrap}
td.share{font-weight:600}
td.change.up{color:#16794a}
td.change.down{color:#b3261e}
tr.apart-heading th{text-align:left;color:var(--muted);font-size:.85rem;padding-top:10px}
tr.other th,tr.unknown th{color:var(--muted)}
.captions{display:block;color:var(--muted);font-size:.8rem}
svg{display:block;width:100%;height:auto;max-width:560px}
.figures{display:grid;grid-template-columns:minmax(0,1fr);gap:8px 24px;align-items:start}
@media (min-width:900px){.figures{grid-template-columns:minmax(0,1fr) minmax(0,1fr)}}
svg text{font-size:12px;fill:var(--ink)}
svg text.axis{font-size:11px;fill:var(--muted)}
rect.bar{fill:var(--accent)}
rect.bar.other{fill:#9aa3b5}
rect.bar.apart{fill:#c08a2b}
line.grid{stroke:var(--line)}
polyline.line{fill:none;stroke-width:2}
figure.trend{margin:12px 0 0}
.legend{display:flex;flex-wrap:wrap;gap:4px 16px;margin:4px 0 0;padding:0;list-style:none;font-size:.85rem}
.swatch{display:inline-block;width:18px;height:4px;margin:0 6px 3px 0;vertical-align:middle}
.s0{stroke:#2f6fdb;fill:#2f6fdb;background:#2f6fdb}
.s1{stroke:#d9622b;fill:#d9622b;background:#d9622b;stroke-dasharray:6 3}
.s2{stroke:#16794a;fill:#16794a;background:#16794a;stroke-dasharray:2 3}
.s3{stroke:#8a3fb8;fill:#8a3fb8;background:#8a3fb8;stroke-dasharray:9 3 2 3}
.s4{stroke:#7a6a00;fill:#7a6a00;background:#7a6a00;stroke-dasharray:12 4}
circle.dot{stroke:none}
footer{color:var(--muted);font-size:.85rem;padding-bottom:32px}
@media (max-width:600px){body{font-size:14px}th,td{padding:4px 4px}.sample dd{font-size:1.1rem}}
)css";

// Needs "YYYY-MM", since it reads the digits at positions 5 and 6 without a check. "2024-03" gives
// 0 * 10 + 3, so the title reads "2024 年 3 月" without the leading zero.
std::string MonthTitle(std::string_view month) {
  const int number = (month[5] - '0') * 10 + (month[6] - '0');
  return std::string(month.substr(0, 4)) + " 年 " + std::to_string(number) + " 月";
}

// Leaves the body open for the caller to close. The empty data: icon keeps browsers from asking
// the site for a favicon.
void WriteHead(HtmlWriter& html, std::string_view title) {
  html.Markup(
          "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
          "<link rel=\"icon\" href=\"data:,\"><title>")
      .Text(title)
      .Markup("</title><style>")
      .Markup(kStyle)
      .Markup("</style></head><body>");
}

// Needs at least one month in the survey, because the closing note reads front() and back();
// RenderSurveyPage deals with an empty survey before it calls this.
void WriteSample(HtmlWriter& html, const PublishedSurvey& survey, const PublishedMonth& month) {
  // The last day of the period. A month has 28 to 31 days, so the number has two digits without
  // padding: "2024-02" ends as 2024-02-29.
  const std::string last = std::to_string(DaysInMonth(month.month));
  html.Markup(
          "<dl class=\"sample\"><div><dt>样本</dt><dd>提交了配置报告的玩家</dd></div>"
          "<div><dt>机器</dt><dd id=\"machines\">")
      .Text(GroupedText(month.machines))
      .Markup(" 台</dd></div><div><dt>提交</dt><dd id=\"submissions\">")
      .Text(GroupedText(month.submissions))
      .Markup(" 次</dd></div><div><dt>统计期</dt><dd id=\"period\">")
      .Text(month.month)
      .Markup("-01 至 ")
      .Text(month.month)
      .Markup("-")
      .Text(last)
      .Markup("</dd></div></dl>");
  // The sentence spells out 10, as the longer note below does, while the test uses
  // kPublishThreshold; a new threshold means changing both texts too.
  if (month.machines < kPublishThreshold) {
    html.Markup("<p class=\"notes\" id=\"few\">本月只有 ")
        .Text(GroupedText(month.machines))
        .Markup(" 台机器，不足 10 台：为不暴露任何一位玩家，所有项目都并入“其他”。</p>");
  }
  // Relies on the months running from oldest to newest, as RenderSurveyPage does when it takes
  // back() for the latest.
  html.Markup("<p class=\"notes\">全部记录：")
      .Text(survey.months.front().month)
      .Markup(" 至 ")
      .Text(survey.months.back().month)
      .Markup("，共 ")
      .Text(GroupedText(survey.submissions))
      .Markup(
          " 次提交。每台机器每月只计一次，取它当月最后一份报告；未提供硬盘序列号的报告每份各计一台。"
          "不足 10 台的项目并入“其他”。占比是该月机器中的百分比，“较上月”是与上一个自然月相比的百分点变化"
          "（上月未单列的项目为 —）。日期按 UTC 计。</p>");
}

void WriteNavigation(HtmlWriter& html, const PublishedSurvey& survey, const PublishedMonth& shown,
                     const SurveyPageOptions& options) {
  html.Markup("<nav class=\"months\" aria-label=\"月份\">");
  // Walks backwards so that the newest month comes first.
  for (auto month = survey.months.rbegin(); month != survey.months.rend(); ++month) {
    // Ends in "/" like the page's own address: "/quellor/survey/" and "2024-03" make
    // "/quellor/survey/2024-03/". Without the slash each click would first get a redirect from
    // DecideSurveyRequest.
    html.Markup("<a href=\"").Text(options.surveyPath).Text(month->month).Markup("/\"");
    // Tells assistive technology which month is open, and is also what the style matches to
    // highlight the link.
    if (month->month == shown.month) html.Markup(" aria-current=\"page\"");
    html.Markup(">").Text(month->month).Markup("</a>");
  }
  html.Markup("</nav><nav class=\"toc\" aria-label=\"类别\">");
  for (const CategoryInfo& info : Categories()) {
    // The key is also the id that WriteCategory gives its section, so the two must stay the same.
    html.Markup("<a href=\"#").Text(info.key).Markup("\">").Text(info.name).Markup("</a>");
  }
  html.Markup("</nav><p class=\"notes\">同样的数字（每个月、每个类别）：<a href=\"")
      .Text(options.surveyPath)
      .Markup("data.csv\">data.csv</a> · <a href=\"")
      .Text(options.surveyPath)
      .Markup("data.json\">data.json</a></p>");
}

void WriteRow(HtmlWriter& html, const PublishedRow& row) {
  html.Markup("<tr data-item=\"").Text(row.item).Markup("\"");
  if (row.item == kOtherItem) html.Markup(" class=\"other\"");
  if (row.item == kUnknownItem) html.Markup(" class=\"unknown\"");
  html.Markup("><th scope=\"row\">").Text(row.item);
  if (!row.captions.empty()) {
    html.Markup("<span class=\"captions\">原始名称：");
    for (std::size_t i = 0; i < row.captions.size(); ++i) {
      if (i > 0) html.Markup("、");
      html.Text(row.captions[i].first).Markup("（").Text(GroupedText(row.captions[i].second)).Markup(" 台）");
    }
    html.Markup("</span>");
  }
  html.Markup("</th><td class=\"share\">").Text(HundredthsText(row.shareHundredths)).Markup("%</td>");
  // No change value and a change of 0 differ: the first shows a dash, the second goes through
  // ChangeText but gets neither up nor down, so it has no colour of its own.
  if (!row.changeHundredths) {
    html.Markup("<td class=\"change\">—</td>");
  } else {
    html.Markup("<td class=\"change");
    if (*row.changeHundredths > 0) html.Markup(" up");
    if (*row.changeHundredths < 0) html.Markup(" down");
    html.Markup("\">").Text(ChangeText(*row.changeHundredths)).Markup("</td>");
  }
  html.Markup("<td class=\"machines\">").Text(GroupedText(row.machines)).Markup("</td></tr>");
}

void WriteCategory(HtmlWriter& html, const PublishedSurvey& survey, const PublishedMonth& month,
                   const CategoryInfo& info) {
  const std::vector<PublishedRow>& rows = month[info.category];
  html.Markup("<section class=\"category\" id=\"")
      .Text(info.key)
      .Markup("\"><h2>")
      .Text(info.name)
      .Markup(
          "</h2><div class=\"figures\"><table><thead><tr><th scope=\"col\">项目</th><th scope=\"col\">占比</th>"
          "<th scope=\"col\">较上月</th><th scope=\"col\">机器</th></tr></thead><tbody>");
  // Set once the heading is out, so it appears a single time, before the first row listed apart.
  // Those rows must come last: an ordinary row after them would stand under their heading.
  bool apartHeading = false;
  for (const PublishedRow& row : rows) {
    if (row.apart && !apartHeading) {
      html.Markup("<tr class=\"apart-heading\"><th colspan=\"4\">虚拟与基本显示适配器</th></tr>");
      apartHeading = true;
    }
    WriteRow(html, row);
  }
  html.Markup("</tbody></table><div class=\"charts\">");
  // The bars get this month's rows alone; the trend gets the whole survey, as it covers all
  // months.
  WriteBarChart(html, info.category, rows);
  WriteTrendChart(html, survey, info.category, month);
  html.Markup("</div></div></section>");
}

}  // namespace

std::optional<std::string> RenderSurveyPage(const PublishedSurvey& survey, std::string_view month,
                                            const SurveyPageOptions& options) {
  HtmlWriter html;
  if (survey.months.empty()) {
    // With no counts a named month has no data, but "" still gives a page and so never ends in
    // nullopt. SurveyService::Run counts on that when it dereferences the result for the latest
    // page.
    if (!month.empty()) return std::nullopt;
    WriteHead(html, "玩家硬件调查");
    html.Markup(
        "<header><h1>玩家硬件调查</h1><p class=\"notes\">还没有玩家提交配置报告。</p></header></body></html>\n");
    return html.Take();
  }
  // Points into the survey, which must not change while the page is written. The null test below
  // matters for a named month; back() is reached only when there is at least one month.
  const PublishedMonth* shown = month.empty() ? &survey.months.back() : survey.Find(month);
  if (shown == nullptr) return std::nullopt;
  WriteHead(html, "玩家硬件调查 · " + MonthTitle(shown->month));
  html.Markup("<header><h1>玩家硬件调查 <span class=\"month\">").Text(MonthTitle(shown->month)).Markup("</span></h1>");
  WriteSample(html, survey, *shown);
  WriteNavigation(html, survey, *shown, options);
  html.Markup("</header><main>");
  for (const CategoryInfo& info : Categories()) WriteCategory(html, survey, *shown, info);
  // Closes main, opened above, and the body and html that WriteHead left open.
  html.Markup(
      "</main><footer>本页只含汇总数字：不含任何玩家的电话、邮箱、硬盘序列号或机器标识。</footer></body></html>\n");
  return html.Take();
}

}  // namespace quellor::survey
