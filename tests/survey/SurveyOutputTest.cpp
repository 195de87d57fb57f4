/*
 * Checks the three forms in which a published survey goes out: the page, the CSV and the JSON.
 * HostileSurvey counts machines whose graphics models hold markup, quotes and a formula, the same
 * in two months, and passes them through Publish; the tests render the result and search the text.
 * The expected figures follow from its numbers, 93 machines and 90 submissions a month.
 */
#include "site/survey/HtmlText.h"
#include "site/survey/SurveyData.h"
#include "site/survey/SurveyPage.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <vector>

#include "tests/survey/SurveyFixtures.h"

namespace quellor::survey {
namespace {

using fixtures::Items;

std::size_t Count(std::string_view text, std::string_view needle) {
  std::size_t count = 0;
  // The search goes on one character after each hit, so overlapping matches would count too.
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

// Hostile captions, each on enough machines to be published.
const std::vector<std::string> kHostileModels = {
    "<script>alert(1)</script>",
    "\" onmouseover=\"alert(2)",
    "'><img src=x onerror=alert(3)>",
    "=HYPERLINK(\"http://example.com\",\"x\")",
    "Radeon, \"quoted\"",
};

PublishedSurvey HostileSurvey() {
  SurveyAggregates aggregates;
  for (const std::string month : {"2027-01", "2027-02"}) {
    // Twenty machines for each system. With the 50 of the models below, "Windows 10 专业版" has 70 of
    // the month's 93.
    for (int i = 0; i < 40; ++i) {
      aggregates.AddSubmissions(month);
      aggregates.AddMachine(month, Items(i % 2 == 0 ? "Windows 10 专业版" : "Windows 11 Pro"));
    }
    for (const std::string& model : kHostileModels) {
      for (int i = 0; i < 10; ++i) {
        aggregates.AddSubmissions(month);
        aggregates.AddMachine(month, Items("Windows 10 专业版", model));
      }
    }
    // No submissions are added for these three, so the machines (40 + 50 + 3) and the submissions
    // (90) differ and a page that swapped them would fail. Three is under ten, so their system and
    // model are folded.
    for (int i = 0; i < 3; ++i) aggregates.AddMachine(month, Items("Windows XP", "Rare <b>card</b>"));
  }
  return Publish(aggregates);
}

TEST(EscapeHtml, EveryMarkupCharacter) {
  // The "&amp;" in the input gains a second "amp;", as the input is plain text and not markup. The
  // entities written for the other characters must not be escaped again.
  EXPECT_EQ(EscapeHtml("<a href=\"x\" title='y'>&amp;</a>"),
            "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;");
  EXPECT_EQ(EscapeHtml("专业版 64 位"), "专业版 64 位");
}

TEST(SurveyPage, EveryCaptionIsEscaped) {
  const std::string page = *RenderSurveyPage(HostileSurvey(), "", {});
  // A count of 0 also means that the page uses none of these tags itself.
  EXPECT_EQ(Count(page, "<script"), 0u);
  EXPECT_EQ(Count(page, "<img"), 0u);
  // Searched with its raw quote, because the escaped caption still contains the word onmouseover
  // as text.
  EXPECT_EQ(Count(page, "onmouseover=\""), 0u);
  EXPECT_EQ(Count(page, "<b>"), 0u);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // In an attribute a raw quote would end data-item, and the rest of the caption would become an
  // attribute of its own.
  EXPECT_NE(page.find("data-item=\"&quot; onmouseover=&quot;alert(2)\""), std::string::npos);
  // Folded: three machines.
  EXPECT_EQ(Count(page, "Rare"), 0u);
}

TEST(SurveyPage, ABarForEveryRowOfEveryTable) {
  const std::string page = *RenderSurveyPage(HostileSurvey(), "2027-02", {});
  std::size_t sections = 0;
  for (std::size_t at = page.find("<section"); at != std::string::npos; at = page.find("<section", at + 1)) {
    // A view into `page`, cut at the next closing tag, so the counts below belong to one table.
    const std::string_view section = std::string_view(page).substr(at, page.find("</section>", at) - at);
    const std::size_t rows = Count(section, "<tr data-item=");
    EXPECT_GT(rows, 0u);
    // The search text has no closing quote, so a bar with further classes counts as well.
    EXPECT_EQ(Count(section, "<rect class=\"bar"), rows) << section.substr(0, 80);
    // The trend chart: a dot per published item and month, two months.
    EXPECT_GT(Count(section, "<circle class=\"dot"), 0u);
    ++sections;
  }
  EXPECT_EQ(sections, kCategoryCount);
}

TEST(SurveyPage, TheSampleAndTheMonthSwitch) {
  const PublishedSurvey survey = HostileSurvey();
  const SurveyPageOptions options{"/quellor/survey/"};
  const std::string latest = *RenderSurveyPage(survey, "", options);
  // An empty month stands for the latest one.
  EXPECT_EQ(latest, *RenderSurveyPage(survey, "2027-02", options));
  EXPECT_NE(latest.find("提交了配置报告的玩家"), std::string::npos);
  EXPECT_NE(latest.find("<dd id=\"machines\">93 台</dd>"), std::string::npos);
  EXPECT_NE(latest.find("<dd id=\"submissions\">90 次</dd>"), std::string::npos);
  EXPECT_NE(latest.find("<dd id=\"period\">2027-02-01 至 2027-02-28</dd>"), std::string::npos);
  EXPECT_NE(latest.find("<a href=\"/quellor/survey/2027-02/\" aria-current=\"page\">"), std::string::npos);
  // The tag closes right after the address: a month that is not shown carries no aria-current.
  EXPECT_NE(latest.find("<a href=\"/quellor/survey/2027-01/\">"), std::string::npos);
  EXPECT_NE(latest.find("href=\"/quellor/survey/data.csv\""), std::string::npos);
  const std::string january = *RenderSurveyPage(survey, "2027-01", options);
  EXPECT_NE(january.find("<a href=\"/quellor/survey/2027-01/\" aria-current=\"page\">"), std::string::npos);
  EXPECT_EQ(RenderSurveyPage(survey, "2026-12", options), std::nullopt);
  // Before the first submission the survey says so; no month exists.
  const PublishedSurvey empty;
  // The empty month gives a page even when there is no latest one, while a month asked for by name
  // has to exist.
  EXPECT_NE(RenderSurveyPage(empty, "", options)->find("还没有玩家提交配置报告"), std::string::npos);
  EXPECT_EQ(RenderSurveyPage(empty, "2027-01", options), std::nullopt);
}

TEST(SurveyCsv, EveryPublishedRowQuotedAndDefused) {
  const PublishedSurvey survey = HostileSurvey();
  const std::string csv = SurveyCsv(survey);
  ASSERT_TRUE(csv.starts_with("month,category,item,machines,share\r\n"));
  std::size_t rows = 0;
  for (const PublishedMonth& month : survey.months) {
    for (const auto& category : month.rows) rows += category.size();
  }
  // A line for each row and one for the header. No caption here has a line break, so "\r\n" only
  // ends lines.
  EXPECT_EQ(Count(csv, "\r\n"), rows + 1);
  EXPECT_NE(csv.find("2027-01,os,Windows 10 专业版,70,75.27\r\n"), std::string::npos);
  // The apostrophe makes a spreadsheet take the leading "=" as text. The field holds commas and
  // quotes, so it is quoted and its own quotes are doubled. 10 of 93 is 10.75 percent.
  EXPECT_NE(csv.find("2027-02,gpu_model,\"'=HYPERLINK(\"\"http://example.com\"\",\"\"x\"\")\",10,10.75\r\n"),
            std::string::npos);
  EXPECT_NE(csv.find("2027-02,gpu_model,\"Radeon, \"\"quoted\"\"\",10,10.75\r\n"), std::string::npos);
  // The three folded cards, 3 of 93.
  EXPECT_NE(csv.find("2027-02,gpu_model,其他,3,3.23\r\n"), std::string::npos);
}

TEST(SurveyJson, TheSameRowsNamedByKeyAndInChinese) {
  const PublishedSurvey survey = HostileSurvey();
  const std::string text = SurveyJson(survey);
  Json::Value json;
  // newCharReader leaves the reader to its caller, so the unique_ptr has to free it.
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &json, nullptr));
  const std::vector<std::string> keys = {
      "os",     "architecture",   "cpu_vendor", "cpu_model",  "logical_processors", "cpu_clock",
      "memory", "memory_modules", "gpu_model",  "gpu_vendor", "video_memory",       "primary_gpu"};
  ASSERT_EQ(json["categories"].size(), keys.size());
  for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(json["categories"][i]["key"].asString(), keys[i]);
    EXPECT_FALSE(json["categories"][i]["name"].asString().empty());
  }
  EXPECT_EQ(json["categories"][0]["name"].asString(), "操作系统");
  ASSERT_EQ(json["months"].size(), 2u);
  const Json::Value& february = json["months"][1];
  EXPECT_EQ(february["month"].asString(), "2027-02");
  EXPECT_EQ(february["machines"].asInt(), 93);
  const Json::Value& os = february["categories"]["os"];
  EXPECT_EQ(os[0]["item"].asString(), "Windows 10 专业版");
  EXPECT_DOUBLE_EQ(os[0]["share"].asDouble(), 75.27);
  // The two months have the same machines, so the change is 0. January has no month before it and
  // gets null, which is not the same.
  EXPECT_DOUBLE_EQ(os[0]["change"].asDouble(), 0.0);
  EXPECT_TRUE(json["months"][0]["categories"]["os"][0]["change"].isNull());
  bool hostile = false;
  // The hostile models have 10 machines each, so the test does not rely on which comes first.
  for (const Json::Value& row : february["categories"]["gpu_model"]) {
    hostile = hostile || row["item"].asString() == kHostileModels[0];
  }
  EXPECT_TRUE(hostile);
  // The parsed caption has the tag but the text does not: its "<" is written as an escape, which a
  // JSON reader turns back.
  EXPECT_EQ(text.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace quellor::survey
