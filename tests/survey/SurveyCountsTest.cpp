/*
 * Checks the way from single submissions to the published tables. SurveyCounter takes submissions
 * in any order, settles which report of a machine stands for its month, and keeps the result in
 * SurveyAggregates, whose counts go up and down as reports replace each other. Publish turns the
 * aggregates into sorted rows with shares and changes and folds the small ones. The tests of
 * Publish fill the aggregates directly, so their totals can be worked out by hand. Months are UTC
 * strings such as "2027-01", made from microseconds since 1970.
 */
#include "site/survey/SurveyCounts.h"
#include "site/survey/SurveyTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/survey/SurveyFixtures.h"

namespace quellor::survey {
namespace {

using fixtures::Items;

// 2027-01-01T00:00:00Z and a day, in microseconds.
constexpr std::int64_t kJanuary = 1798761600LL * 1000000;
constexpr std::int64_t kDay = 86400LL * 1000000;

// Only the system's caption is filled in, so submissions differ in the operating system and agree
// in the other categories.
SurveySubmission Submission(std::int64_t id, std::int64_t received, std::optional<std::string> machine,
                            std::string os) {
  SurveySubmission submission;
  submission.id = id;
  submission.receivedMicros = received;
  submission.machineId = std::move(machine);
  // The classifier drops this prefix again, which is why the tests look for "Windows 11 Pro"
  // alone.
  submission.report.osCaption = "Microsoft " + os;
  return submission;
}

// Gives 0 for a month or an item that is not there, so it cannot tell an absent entry from one
// left at 0. Tests that need the difference ask size() or count().
std::int64_t Machines(const SurveyAggregates& aggregates, const std::string& month, Category category,
                      const std::string& item) {
  const auto found = aggregates.Months().find(month);
  if (found == aggregates.Months().end()) return 0;
  const auto& items = found->second[category];
  const auto entry = items.find(item);
  return entry == items.end() ? 0 : entry->second;
}

TEST(SurveyMonth, UtcMonthsAndTheirNeighbours) {
  EXPECT_EQ(site::MonthOf(0), "1970-01");
  // One microsecond before 1970 lies in December 1969. The division has to round down: rounding
  // towards zero would give January 1970.
  EXPECT_EQ(site::MonthOf(-1), "1969-12");
  EXPECT_EQ(site::MonthOf(kJanuary), "2027-01");
  EXPECT_EQ(site::MonthOf(kJanuary - 1), "2026-12");
  EXPECT_EQ(PreviousMonth("2027-01"), "2026-12");
  EXPECT_EQ(NextMonth("2026-12"), "2027-01");
  EXPECT_EQ(NextMonth("2027-09"), "2027-10");
  EXPECT_EQ(DaysInMonth("2028-02"), 29);
  // 2100 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is one.
  EXPECT_EQ(DaysInMonth("2100-02"), 28);
  EXPECT_EQ(DaysInMonth("2000-02"), 29);
  EXPECT_EQ(DaysInMonth("2027-04"), 30);
  for (std::string_view good : {"2027-01", "1999-12"}) EXPECT_TRUE(IsSurveyMonth(good)) << good;
  for (std::string_view bad : {"2027-13", "2027-00", "2027-1", "2027/01", "20x7-01", "2027-01-", ""}) {
    EXPECT_FALSE(IsSurveyMonth(bad)) << bad;
  }
}

TEST(SurveyCounter, AMachineCountsOnceAMonthWithItsLatestReport) {
  SurveyCounter counter;
  // 5, 20 and 10 days after 1 January are the 6th, the 21st and the 11th, so the second report
  // stays the latest of its month.
  counter.Add(Submission(1, kJanuary + 5 * kDay, "machine-a", "Windows 10 Pro"));
  counter.Add(Submission(2, kJanuary + 20 * kDay, "machine-a", "Windows 11 Pro"));
  // An earlier report that arrives later (another receiver's commit) does
  // not replace the later one, but counts as a submission.
  counter.Add(Submission(3, kJanuary + 10 * kDay, "machine-a", "Windows 7 Ultimate"));
  // 40 days on is 10 February, another month, in which the same machine counts again.
  counter.Add(Submission(4, kJanuary + 40 * kDay, "machine-a", "Windows 11 Pro"));
  const SurveyAggregates& counts = counter.Aggregates();
  const MonthCounts& january = counts.Months().at("2027-01");
  EXPECT_EQ(january.machines, 1);
  EXPECT_EQ(january.submissions, 3);
  EXPECT_EQ(Machines(counts, "2027-01", Category::kOs, "Windows 11 Pro"), 1);
  EXPECT_EQ(Machines(counts, "2027-01", Category::kOs, "Windows 10 Pro"), 0);
  // The replaced system is erased and not left at 0, which Machines could not show.
  EXPECT_EQ(january[Category::kOs].size(), 1u);
  EXPECT_EQ(counts.Months().at("2027-02").machines, 1);

  // Of two reports of one time, the higher id is the later.
  counter.Add(Submission(6, kJanuary + 50 * kDay, "machine-b", "Windows 10 Pro"));
  // Arrives after id 6 with the same time, so only its lower id keeps it from taking over.
  counter.Add(Submission(5, kJanuary + 50 * kDay, "machine-b", "Windows 8.1 Pro"));
  EXPECT_EQ(Machines(counter.Aggregates(), "2027-02", Category::kOs, "Windows 10 Pro"), 1);
  EXPECT_EQ(Machines(counter.Aggregates(), "2027-02", Category::kOs, "Windows 8.1 Pro"), 0);
}

TEST(SurveyCounter, AReportWithoutASerialCountsByItself) {
  SurveyCounter counter;
  // Without a machine there is nothing to match reports by, so none replaces another.
  for (std::int64_t id = 1; id <= 3; ++id) counter.Add(Submission(id, kJanuary + id, std::nullopt, "Windows 10 Pro"));
  EXPECT_EQ(counter.Aggregates().Months().at("2027-01").machines, 3);
  EXPECT_EQ(Machines(counter.Aggregates(), "2027-01", Category::kOs, "Windows 10 Pro"), 3);
}

TEST(SurveyCounter, OneAtATimeInAnyOrderEqualsCountingTheLatestAfresh) {
  struct Sent {
    std::int64_t id;
    std::int64_t received;
    std::optional<std::string> machine;
    std::string os;
  };
  // With a fixed seed the engine draws the same numbers on each run, so a failure can be repeated.
  std::mt19937 random(29);
  const std::vector<std::string> systems = {"Windows 10 Pro", "Windows 11 Pro", "Windows 7 Ultimate"};
  std::vector<Sent> sent;
  // About 2700 of the 3000 submissions name one of 300 machines, some 9 for each, so replacing
  // within a month is common.
  for (std::int64_t id = 1; id <= 3000; ++id) {
    std::optional<std::string> machine;
    if (random() % 10 != 0) machine = "machine-" + std::to_string(random() % 300);
    // The times are 90 half-days, from 1 January to noon on 14 February. They span two months, and
    // a machine can have two reports of one time, where the id decides. Values in braces are
    // evaluated left to right, which fixes the order of the two draws.
    sent.push_back({id, kJanuary + static_cast<std::int64_t>(random() % 90) * kDay / 2, machine,
                    systems[random() % systems.size()]});
  }
  // The ids were given in rising order; after this they arrive in no order at all.
  std::shuffle(sent.begin(), sent.end(), random);
  SurveyCounter counter;
  for (const Sent& s : sent) counter.Add(Submission(s.id, s.received, s.machine, s.os));

  // Afresh: each machine's latest of each month, once.
  std::map<std::string, const Sent*> latest;
  SurveyAggregates expected;
  SurveyClassifier classifier;
  // Builds the report with the helper that fed the counter, so a difference below comes from the
  // counting and not from the input.
  const auto itemsOf = [&](const Sent& s) {
    return classifier.Classify(Submission(s.id, s.received, s.machine, s.os).report);
  };
  for (const Sent& s : sent) {
    const std::string month = site::MonthOf(s.received);
    // Comes before the choice of the latest: a report that is superseded is still a submission.
    expected.AddSubmissions(month);
    if (!s.machine) {
      expected.AddMachine(month, itemsOf(s));
      continue;
    }
    // The first use of a key inserts a null pointer, which the next line takes as "no report yet".
    // The month is seven characters long, so two different pairs cannot join to the same key. The
    // pointers lead into `sent`, which must not change until the loop below has read them.
    const Sent*& best = latest[month + *s.machine];
    // Pairs compare by time, and by id only when the times are equal, the same rule the counter
    // follows.
    if (best == nullptr || std::pair(s.received, s.id) > std::pair(best->received, best->id)) best = &s;
  }
  for (const auto& [key, s] : latest) expected.AddMachine(site::MonthOf(s->received), itemsOf(*s));
  EXPECT_EQ(counter.Aggregates(), expected);
}

TEST(SurveyAggregates, ReplacingAndRemovingLeavesNoEmptyCounts) {
  SurveyAggregates aggregates;
  aggregates.AddSubmissions("2027-01", 2);
  aggregates.AddMachine("2027-01", Items("Windows 10 Pro", "AMD Radeon RX 580"));
  // The old items must be exactly those counted before, as their counts are taken down one by one.
  // The number of machines stays the same.
  aggregates.ReplaceMachine("2027-01", Items("Windows 10 Pro", "AMD Radeon RX 580"),
                            Items("Windows 11 Pro", "NVIDIA GeForce RTX 3060"));
  SurveyAggregates fresh;
  fresh.AddSubmissions("2027-01", 2);
  fresh.AddMachine("2027-01", Items("Windows 11 Pro", "NVIDIA GeForce RTX 3060"));
  // The result must equal one that never saw the first report: its system, model and caption leave
  // no trace.
  EXPECT_EQ(aggregates, fresh);
  aggregates.RemoveMachine("2027-01", Items("Windows 11 Pro", "NVIDIA GeForce RTX 3060"));
  // The month itself stays when its last machine goes; otherwise at() would throw here.
  const MonthCounts& january = aggregates.Months().at("2027-01");
  EXPECT_EQ(january.machines, 0);
  for (const auto& items : january.items) EXPECT_TRUE(items.empty());
  EXPECT_TRUE(january.gpuCaptions.empty());
}

TEST(SurveyAggregates, AsASumOfChangesKeepsItemsOfAMachineInAndOneOut) {
  // The store applies "this machine's report in, its earlier one out" to
  // counts of nothing: the month's machines sum to 0, its items do not.
  SurveyAggregates changes;
  changes.AddMachine("2027-01", Items("Windows 11 Pro"));
  // These items were never added, so their counts go below 0 and must not be held at 0.
  changes.RemoveMachine("2027-01", Items("Windows 10 Pro"));
  const MonthCounts& january = changes.Months().at("2027-01");
  EXPECT_EQ(january.machines, 0);
  EXPECT_EQ(january[Category::kOs].at("Windows 11 Pro"), 1);
  EXPECT_EQ(january[Category::kOs].at("Windows 10 Pro"), -1);
  // Both machines have "64 位": +1 and -1 cancel, and the entry is erased.
  EXPECT_EQ(january[Category::kArchitecture].count("64 位"), 0u);
}

// A month of `counts` machines per operating system.
void AddMonth(SurveyAggregates& aggregates, const std::string& month,
              const std::vector<std::pair<std::string, int>>& counts) {
  // Each machine brings one submission, so the two totals of a month are equal. Only the system
  // differs, so any other category has the whole month in one row.
  for (const auto& [os, machines] : counts) {
    for (int i = 0; i < machines; ++i) {
      aggregates.AddSubmissions(month);
      aggregates.AddMachine(month, Items(os));
    }
  }
}

// Keeps the published order, so comparing with a list checks the sorting as well as the figures.
std::vector<std::pair<std::string, std::int64_t>> Rows(const PublishedMonth& month, Category category) {
  std::vector<std::pair<std::string, std::int64_t>> rows;
  for (const PublishedRow& row : month[category]) rows.emplace_back(row.item, row.machines);
  return rows;
}

TEST(Publish, RowsUnderTenMachinesFoldIntoOther) {
  SurveyAggregates aggregates;
  AddMonth(aggregates, "2027-01",
           {{"Windows 10 Pro", 30},
            {"Windows 11 Pro", 10},
            {"Windows 7", 9},
            {"Windows 8.1", 1},
            {"其他", 2},
            {"未知", 12}});
  // 9 and 1 are under ten and join the 2 already named "其他", which makes 12; 10 is enough to stay.
  // "未知" has more machines than "Windows 11 Pro" and still follows it, and "其他" comes last.
  const PublishedSurvey survey = Publish(aggregates);
  ASSERT_EQ(survey.months.size(), 1u);
  const std::vector<std::pair<std::string, std::int64_t>> expected = {
      {"Windows 10 Pro", 30}, {"Windows 11 Pro", 10}, {"未知", 12}, {"其他", 12}};
  EXPECT_EQ(Rows(survey.months[0], Category::kOs), expected);
  // Every row of a single value keeps its figure; no "其他" without a fold.
  const std::vector<std::pair<std::string, std::int64_t>> architectures = {{"64 位", 64}};
  EXPECT_EQ(Rows(survey.months[0], Category::kArchitecture), architectures);
}

TEST(Publish, SharesRoundHalfUp) {
  // Shares are hundredths of a percent, 10000 for the whole. 1 of 20000 is exactly half a unit and
  // goes up to 1; 1 of 20001 is just under half and goes to 0. A total of 0 gives 0 and must not
  // be divided by.
  const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> rows = {
      {1, 8, 1250},  {1, 3, 3333},  {2, 3, 6667},  {1, 6, 1667}, {1, 16, 625},
      {1, 20000, 1}, {1, 20001, 0}, {7, 7, 10000}, {0, 5, 0},    {3, 0, 0},
  };
  for (const auto& [machines, total, share] : rows) {
    EXPECT_EQ(ShareHundredths(machines, total), share) << machines << "/" << total;
  }
}

TEST(Publish, ChangeSinceTheCalendarMonthBefore) {
  SurveyAggregates aggregates;
  AddMonth(aggregates, "2027-01", {{"Windows 10 Pro", 60}, {"Windows 11 Pro", 40}, {"Windows 7", 5}});
  AddMonth(aggregates, "2027-02", {{"Windows 10 Pro", 50}, {"Windows 11 Pro", 40}, {"Windows 7", 10}});
  // No data in March: April has no change at all.
  AddMonth(aggregates, "2027-04", {{"Windows 10 Pro", 10}});
  const PublishedSurvey survey = Publish(aggregates);
  // March is left out, not published as an empty month.
  ASSERT_EQ(survey.months.size(), 3u);
  const std::vector<PublishedRow>& february = survey.months[1][Category::kOs];
  ASSERT_EQ(february.size(), 3u);
  EXPECT_EQ(february[0].item, "Windows 10 Pro");
  EXPECT_EQ(february[0].shareHundredths, 5000);
  EXPECT_EQ(february[0].changeHundredths, 5000 - 5714);  // 60 of 105
  // 40 of 105 is 38.095 percent, rounded to 3810. The change is the difference of two rounded
  // shares, here 190, so it agrees with the shares on show.
  EXPECT_EQ(february[1].changeHundredths, 4000 - 3810);
  // Windows 7 was folded in January: its change would tell its count.
  EXPECT_EQ(february[2].item, "Windows 7");
  EXPECT_EQ(february[2].changeHundredths, std::nullopt);
  EXPECT_EQ(survey.months[0][Category::kOs][0].changeHundredths, std::nullopt);
  // February stands just before April in the list, but only March would do for a comparison.
  EXPECT_EQ(survey.months[2][Category::kOs][0].changeHundredths, std::nullopt);
  // The sum over the months counts folded machines too: the 105 include the 5 with Windows 7.
  EXPECT_EQ(survey.submissions, 105 + 100 + 10);
}

TEST(Publish, BucketsInTheirOrderModelsApartAndCaptions) {
  SurveyAggregates aggregates;
  const std::vector<std::pair<std::string, int>> memory = {{"64G+", 10}, {"4G", 10}, {"16G", 30}, {"未知", 10},
                                                           {"2G", 11},   {"8G", 20}, {"32G", 3}};
  // 94 machines, their sizes given out of order, with a virtual adapter as their graphics.
  for (const auto& [size, machines] : memory) {
    for (int i = 0; i < machines; ++i) aggregates.AddMachine("2027-01", Items("Windows 10", "VMware SVGA 3D", size));
  }
  for (int i = 0; i < 12; ++i) {
    // These twelve have the fixture's memory of 16G, which takes that row from 30 to 42. They
    // share a model but have two captions, on 10 machines and on 2; the caption on 2 is not listed
    // below.
    MachineItems items = Items("Windows 10", "NVIDIA GeForce RTX 3060");
    items.gpuCaption = i < 10 ? "NVIDIA Corporation GA106 [GeForce RTX 3060 Lite Hash Rate]" : "GeForce RTX 3060";
    aggregates.AddMachine("2027-01", items);
  }
  const PublishedSurvey survey = Publish(aggregates);
  const std::vector<std::pair<std::string, std::int64_t>> expectedMemory = {
      {"2G", 11}, {"4G", 10}, {"8G", 20}, {"16G", 42}, {"64G+", 10}, {"未知", 10}, {"其他", 3}};
  // The rows go by size and not by machines: 16G has the most and stands fourth. The 3 machines
  // with 32G are folded.
  EXPECT_EQ(Rows(survey.months[0], Category::kMemory), expectedMemory);
  const std::vector<PublishedRow>& models = survey.months[0][Category::kGpuModel];
  ASSERT_EQ(models.size(), 2u);
  // The virtual adapter has more machines and still comes after the card.
  EXPECT_EQ(models[0].item, "NVIDIA GeForce RTX 3060");
  EXPECT_FALSE(models[0].apart);
  const std::vector<std::pair<std::string, std::int64_t>> captions = {
      {"NVIDIA Corporation GA106 [GeForce RTX 3060 Lite Hash Rate]", 10}};
  EXPECT_EQ(models[0].captions, captions);
  EXPECT_EQ(models[1].item, "VMware SVGA 3D");
  EXPECT_TRUE(models[1].apart);
}

// As text "12-15" would come before "2-3" and "16G" before "2G", so the labels need a rank.
// Comparing each with its neighbour orders the whole list.
TEST(BucketRank, OrdersEveryBucketLabel) {
  const std::vector<std::pair<Category, std::vector<std::string>>> orders = {
      {Category::kLogicalProcessors, {"1", "2-3", "4-5", "6-7", "8-11", "12-15", "16-23", "24-31", "32+"}},
      {Category::kCpuClock, {"0-399 MHz", "400-799 MHz", "2800-3199 MHz", "5600-5999 MHz", "6000+ MHz"}},
      {Category::kMemory, {"2G", "4G", "8G", "12G", "16G", "24G", "32G", "48G", "64G+"}},
      {Category::kMemoryModules, {"1", "2", "7", "8+"}},
      {Category::kVideoMemory,
       {"64 MB 及以下", "128 MB", "512 MB", "1 GB", "1.5 GB", "2 GB", "3 GB", "3-4 GB", "4 GB 及以上"}},
  };
  for (const auto& [category, labels] : orders) {
    for (std::size_t i = 1; i < labels.size(); ++i) {
      // An empty optional compares less than any value. In the next step this label is on the
      // left, where a missing rank would pass unseen.
      ASSERT_TRUE(BucketRank(category, labels[i]).has_value()) << labels[i];
      EXPECT_LT(BucketRank(category, labels[i - 1]), BucketRank(category, labels[i])) << labels[i];
    }
  }
  EXPECT_EQ(BucketRank(Category::kMemory, "未知"), std::nullopt);
  // Operating systems have no buckets, so even a label that is a number gets no rank.
  EXPECT_EQ(BucketRank(Category::kOs, "10"), std::nullopt);
}

}  // namespace
}  // namespace quellor::survey
