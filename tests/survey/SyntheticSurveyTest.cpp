/*
 * Counts 20000 synthetic submissions in two ways and demands the same rows from both.
 * SurveyCounter and Publish give the survey's result, while ExpectedRows recounts the generator's
 * own labels with plain maps. The published survey is then written out as CSV, JSON and one page
 * per month, and none of the generator's personal texts may appear there.
 */
#include "tools/survey/SyntheticCounting.h"
#include "tools/survey/SyntheticSurvey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "site/survey/SurveyData.h"
#include "site/survey/SurveyPage.h"

namespace quellor::survey {
namespace {

using synthetic::GeneratorOptions;
using synthetic::kCategoryKeys;
using synthetic::SyntheticSubmission;
using synthetic::SyntheticSurvey;

using Rows = std::set<std::tuple<std::string, std::int64_t, std::int64_t>>;  // item, machines, hundredths

// The shares computed from the generator's own labels, apart from the
// survey's code: each machine's latest submission of each month, rows of
// under ten machines together as "其他", percentages rounded half up.
std::map<std::string, std::vector<Rows>> ExpectedRows(const std::vector<SyntheticSubmission>& submissions) {
  // The pointers lead into `submissions`, which must not change while this map is in use.
  std::map<std::string, std::map<std::string, const SyntheticSubmission*>> latest;
  for (const SyntheticSubmission& submission : submissions) {
    const std::string month = site::MonthOf(submission.receivedMicros);
    // Submissions without a serial cannot be matched to one another, so each gets a key of its own
    // and counts as a separate machine. Under the shared empty key, all but the latest would be
    // lost.
    const std::string machine =
        submission.serial.empty() ? "#" + std::to_string(submission.sequence) : submission.serial;
    // A reference to the map's own entry, null for a machine not seen before, so the assignment
    // below updates the map.
    const SyntheticSubmission*& kept = latest[month][machine];
    if (kept == nullptr || kept->receivedMicros < submission.receivedMicros) kept = &submission;
  }
  std::map<std::string, std::vector<Rows>> expected;
  for (const auto& [month, machines] : latest) {
    std::vector<Rows>& rows = expected[month];
    rows.resize(kCategoryKeys.size());
    for (std::size_t c = 0; c < kCategoryKeys.size(); ++c) {
      std::map<std::string, std::int64_t> counts;
      for (const auto& [key, submission] : machines) ++counts[submission->expected[c]];
      std::int64_t other = 0;
      const double machineCount = static_cast<double>(machines.size());
      // Shares are in hundredths of a percent: 1 of 32 machines is 312.5, which llround takes to
      // 313, or 3.13%.
      const auto share = [machineCount](std::int64_t count) {
        return static_cast<std::int64_t>(std::llround(count * 10000.0 / machineCount));
      };
      for (const auto& [item, count] : counts) {
        // Counts of 9 and 4 go into one row of 13, while a count of 10 keeps its own. The share is
        // taken from the sum, not added up from rounded shares.
        if (count < 10) {
          other += count;
        } else {
          rows[c].emplace(item, count, share(count));
        }
      }
      if (other > 0) rows[c].emplace("其他", other, share(other));
    }
  }
  return expected;
}

TEST(SyntheticSurvey, TheSurveyCountsWhatTheGeneratorMadeAndShowsNothingPersonal) {
  GeneratorOptions options;
  options.submissions = 20000;
  options.seed = 7;
  options.firstMonth = "2026-11";
  options.months = 4;
  SyntheticSurvey generator(options);
  std::vector<SyntheticSubmission> submissions;
  SurveyCounter counter;
  while (!generator.Done()) {
    submissions.push_back(generator.Next());
    counter.Add(synthetic::ToSurveySubmission(submissions.back()));
  }
  const PublishedSurvey survey = Publish(counter.Aggregates());
  const auto expected = ExpectedRows(submissions);
  ASSERT_EQ(survey.months.size(), expected.size());
  ASSERT_EQ(survey.months.size(), 4u);
  for (const PublishedMonth& month : survey.months) {
    for (std::size_t c = 0; c < kCategoryKeys.size(); ++c) {
      // The labels are matched to the survey's categories by index alone, so both lists must have
      // the same order. Otherwise the rows of different categories would be compared.
      ASSERT_EQ(InfoOf(static_cast<Category>(c)).key, kCategoryKeys[c]);
      Rows published;
      for (const PublishedRow& row : month.rows[c]) published.emplace(row.item, row.machines, row.shareHundredths);
      EXPECT_EQ(published, expected.at(month.month)[c]) << month.month << " " << kCategoryKeys[c];
    }
  }

  // The population is what the generator says it is.
  const PublishedMonth& first = survey.months.front();
  EXPECT_GT(first.machines, 3000);
  // Fewer machines than submissions means that some machines submitted more than once, so the rule
  // of the latest submission is really put to use.
  EXPECT_LT(first.machines, first.submissions);
  EXPECT_EQ(first[Category::kOs].front().item, "Windows 10 专业版");  // from GBK

  std::string everything = SurveyCsv(survey) + SurveyJson(survey);
  for (const PublishedMonth& month : survey.months) everything += *RenderSurveyPage(survey, month.month, {});
  for (const std::string& text : generator.PersonalTexts()) {
    ASSERT_EQ(everything.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace quellor::survey
