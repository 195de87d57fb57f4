// The survey's counts in both stores: SQLite in a file of the test's own,
// PostgreSQL in a schema of the test's own on the cluster that the test
// command starts (its URI in QUELLOR_TEST_POSTGRES_URI).

#include "site/survey/SurveyService.h"
#include "site/survey/SurveyStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "tests/site/TestStore.h"
#include "tools/survey/SyntheticCounting.h"
#include "tools/survey/SyntheticStore.h"

namespace quellor::survey {
namespace {

using synthetic::GeneratorOptions;
using synthetic::SyntheticStoreWriter;
using synthetic::SyntheticSubmission;
using synthetic::SyntheticSurvey;

// Every count that differs, one line each.
std::string Differences(const SurveyAggregates& actual, const SurveyAggregates& expected) {
  std::string out;
  // Months are gathered from both sides, so a month that only one side has is compared with the
  // empty `none` and reported instead of being passed over.
  std::set<std::string> months;
  for (const auto& [month, counts] : actual.Months()) months.insert(month);
  for (const auto& [month, counts] : expected.Months()) months.insert(month);
  // Must outlive the loop's references: `left` and `right` bind to it when a month is missing.
  const MonthCounts none;
  for (const std::string& month : months) {
    const auto a = actual.Months().find(month);
    const auto e = expected.Months().find(month);
    const MonthCounts& left = a == actual.Months().end() ? none : a->second;
    const MonthCounts& right = e == expected.Months().end() ? none : e->second;
    if (left.machines != right.machines || left.submissions != right.submissions) {
      out += month + ": machines " + std::to_string(left.machines) + " vs " + std::to_string(right.machines) +
             ", submissions " + std::to_string(left.submissions) + " vs " + std::to_string(right.submissions) + "\n";
    }
    for (const CategoryInfo& info : Categories()) {
      // Joins the two sides by item name. The map starts a new pair at 0 and 0, so an item with 3
      // machines on the left alone reads "3 vs 0".
      std::map<std::string, std::pair<std::int64_t, std::int64_t>> items;
      for (const auto& [item, machines] : left[info.category]) items[item].first = machines;
      for (const auto& [item, machines] : right[info.category]) items[item].second = machines;
      for (const auto& [item, pair] : items) {
        if (pair.first != pair.second) {
          out += month + " " + std::string(info.key) + " " + item + ": " + std::to_string(pair.first) + " vs " +
                 std::to_string(pair.second) + "\n";
        }
      }
    }
    if (left.gpuCaptions != right.gpuCaptions) out += month + ": captions differ\n";
  }
  return out;
}

// A macro, so that a failure is reported at the line of the test using it. Equal counts give an
// empty string; otherwise the message lists the differences.
#define EXPECT_SAME_COUNTS(actual, expected) EXPECT_EQ(Differences(actual, expected), "")

site::SiteSettings Settings() {
  return site::MakeSiteSettings("https://game.example/quellor/", "abcdefghijklmnopqrstuvwxyz012345",
                                "a machine key of at least thirty-two bytes");
}

class SurveyStoreTest : public testing::TestWithParam<std::string> {
 protected:
  // A store that cannot be had here skips the test, and one that could not be made fails it. Both
  // leave before m_uri and m_writer are set.
  void SetUp() override {
    m_place.Make(GetParam(), "survey_test");
    if (!m_place.skipped.empty()) GTEST_SKIP() << m_place.skipped;
    ASSERT_TRUE(m_place.failure.empty()) << m_place.failure;
    m_uri = m_place.uri;
    m_writer = std::make_unique<SyntheticStoreWriter>(site::OpenStore(m_uri), Settings());
  }
  // Runs after a skip or a failed SetUp too, when m_writer is still null and the reset does
  // nothing.
  void TearDown() override { m_writer.reset(); }

  // Stores `count` more of the generator's submissions and counts them
  // afresh beside the store, as the survey must.
  void Store(SyntheticSurvey& generator, int count) {
    // `count` is an upper limit: a generator that runs out ends the loop early.
    for (int i = 0; i < count && !generator.Done(); ++i) {
      SyntheticSubmission made = generator.Next();
      // Counted before the next line moves `made` away.
      m_expected.Add(synthetic::ToSurveySubmission(made));
      m_writer->Add(std::move(made));
    }
    // The tests compare counts right after Store, so nothing may stay behind in the writer.
    m_writer->Flush();
  }

  // Applies batch after batch until one reports that it applied nothing.
  static void ApplyAll(ISurveyStore& store) {
    while (store.ApplyPending(500) > 0) {
    }
  }

  tests::TestStore m_place;
  std::string m_uri;
  std::unique_ptr<SyntheticStoreWriter> m_writer;
  // Grows only in Store, so submissions must reach the database through Store for the comparisons
  // to hold.
  SurveyCounter m_expected;
};

// The seed is fixed, so each run works on the same submissions. Three months from 2026-10 reach to
// 2026-12.
GeneratorOptions Options(int submissions) {
  GeneratorOptions options;
  options.submissions = submissions;
  options.seed = 11;
  options.firstMonth = "2026-10";
  options.months = 3;
  return options;
}

TEST_P(SurveyStoreTest, KeptUpOneChangeAtATimeEqualsCountingAfresh) {
  SyntheticSurvey generator(Options(4000));
  Store(generator, 1500);
  // Opened on a store that already holds submissions: counts them all.
  std::unique_ptr<ISurveyStore> survey = OpenSurveyStore(m_uri);
  EXPECT_TRUE(survey->RebuildIfNeeded());
  // The first call has just built the counts, so the second finds nothing to do.
  EXPECT_FALSE(survey->RebuildIfNeeded());
  EXPECT_SAME_COUNTS(survey->Load(), m_expected.Aggregates());

  std::int64_t version = survey->Version();
  // With 1500 of the 4000 already stored, the rounds add 700, 700, 700 and 400, and the counts are
  // compared after each.
  while (!generator.Done()) {
    Store(generator, 700);
    ApplyAll(*survey);
    // Applied changes must give a new version. The check after the loop is the counterpart: a call
    // that applies nothing leaves the version as it was.
    EXPECT_NE(survey->Version(), version);
    version = survey->Version();
    // Stops at the first round that differs, since the later rounds would only repeat the
    // difference.
    ASSERT_EQ(Differences(survey->Load(), m_expected.Aggregates()), "");
  }
  EXPECT_EQ(survey->ApplyPending(500), 0u);
  EXPECT_EQ(survey->Version(), version);

  // Afresh, with changes pending: the same counts, and nothing pending left
  // to count twice.
  Store(generator, 0);
  survey->Rebuild();
  EXPECT_SAME_COUNTS(survey->Load(), m_expected.Aggregates());
  EXPECT_EQ(survey->ApplyPending(500), 0u);
  // A store opened anew can only read what was saved, so this shows that the counts do not live in
  // `survey` alone.
  EXPECT_SAME_COUNTS(OpenSurveyStore(m_uri)->Load(), m_expected.Aggregates());
}

TEST_P(SurveyStoreTest, CountsPendingAtARebuildAreNotCountedTwice) {
  SyntheticSurvey generator(Options(3000));
  std::unique_ptr<ISurveyStore> survey = OpenSurveyStore(m_uri);
  // Done while the store is still empty, so the submissions that follow arrive as changes to
  // apply.
  survey->RebuildIfNeeded();
  Store(generator, 1000);
  survey->ApplyPending(100);  // part of it
  // The rebuild counts all 1000 stored submissions, including those whose changes are still
  // pending. Those changes must go with it, or ApplyAll below would add them a second time.
  survey->Rebuild();
  Store(generator, 2000);
  ApplyAll(*survey);
  EXPECT_SAME_COUNTS(survey->Load(), m_expected.Aggregates());
}

TEST_P(SurveyStoreTest, ReceiversAndSurveysSideBySide) {
  // Two surveys (two quellor-site processes) apply while the receiver
  // stores: whichever applies, every submission counts once.
  SyntheticSurvey generator(Options(3000));
  // Only the first survey sets up the counts, and it does so before the second opens. From then on
  // the two meet in ApplyPending alone.
  std::unique_ptr<ISurveyStore> first = OpenSurveyStore(m_uri);
  first->RebuildIfNeeded();
  std::unique_ptr<ISurveyStore> second = OpenSurveyStore(m_uri);
  std::atomic<bool> storing = true;
  // Until the join, `second` belongs to this thread; the test touches it again only afterwards.
  std::thread other([&] {
    while (storing) second->ApplyPending(97);
  });
  while (!generator.Done()) {
    Store(generator, 300);
    // One batch a round, not ApplyAll, so that work is left for the other thread and for the two
    // ApplyAll calls after the join.
    first->ApplyPending(113);
  }
  storing = false;
  other.join();
  ApplyAll(*first);
  ApplyAll(*second);
  EXPECT_SAME_COUNTS(first->Load(), m_expected.Aggregates());
}

// Waits for a condition, up to a minute: the survey's thread runs on its
// own time on a loaded machine.
template <typename Condition>
bool WaitFor(Condition condition) {
  // The steady clock keeps the limit right if the system time is changed. The condition is tested
  // before the deadline, so one that already holds returns at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_P(SurveyStoreTest, TheServiceAnswersFromTheCountsAndFollowsNewSubmissions) {
  SyntheticSurvey generator(Options(600));
  Store(generator, 300);
  SurveyService service({m_uri, "/quellor/", std::chrono::milliseconds(10), nullptr});
  // The version stays negative until the service has published something, and the answers below
  // need that first version.
  ASSERT_TRUE(WaitFor([&] { return service.PublishedVersion() >= 0; }));
  const std::optional<SurveyAnswer> page = service.Answer("GET", "/quellor/survey/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_STREQ(page->contentType, "text/html; charset=utf-8");
  EXPECT_NE(page->body->find("玩家硬件调查"), std::string::npos);
  EXPECT_EQ(service.Answer("GET", "/quellor/survey/2026-10/")->status, 200);
  // A well-formed month without submissions is a 404 as well, not an empty page.
  EXPECT_EQ(service.Answer("GET", "/quellor/survey/2030-01/")->status, 404);
  // The header is 34 characters long; the 35th is the carriage return that begins the line end.
  EXPECT_EQ(service.Answer("GET", "/quellor/survey/data.csv")->body->substr(0, 35),
            "month,category,item,machines,share\r");
  EXPECT_EQ(service.Answer("DELETE", "/quellor/survey/")->status, 405);
  // A path outside the survey gives no answer at all, which is different from a 404.
  EXPECT_FALSE(service.Answer("GET", "/quellor/pztest/success.html"));

  // More arrive: the next version shows them.
  const std::int64_t before = service.PublishedVersion();
  Store(generator, 300);
  ASSERT_TRUE(WaitFor([&] { return service.PublishedVersion() > before; }));
  // The first newer version may hold only part of the 300, so the test waits for the stored counts
  // to be complete and then for the page to show the total.
  ASSERT_TRUE(WaitFor([&] { return OpenSurveyStore(m_uri)->Load() == m_expected.Aggregates(); }));
  std::int64_t submissions = 0;
  for (const auto& [month, counts] : m_expected.Aggregates().Months()) submissions += counts.submissions;
  ASSERT_TRUE(WaitFor([&] {
    return service.Answer("GET", "/quellor/survey/")->body->find("共 " + std::to_string(submissions) + " 次提交") !=
           std::string::npos;
  }));
}

// Each value serves twice: GetParam() hands it to m_place.Make to choose the store, and the lambda
// makes it the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(BothStores, SurveyStoreTest, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace quellor::survey
