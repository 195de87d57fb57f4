// The same cases for both stores: SQLite in a file of the test's own, and
// PostgreSQL in a schema of the test's own on the cluster that the test
// command starts (its URI in QUELLOR_TEST_POSTGRES_URI).

#include "site/Store.h"

#include <gtest/gtest.h>

#include "tests/site/TestStore.h"

namespace quellor::site {
namespace {

constexpr std::int64_t kJanuary = 1798761600LL * 1000000;  // 2027-01-01T00:00:00Z
constexpr std::int64_t kFebruary = kJanuary + 31LL * 86400 * 1000000;
constexpr std::int64_t kSecond = 1000000;

// The first two bytes hold n, low byte first, so keys differ for n from 0 to 65535.
Sha256 Key(int n) {
  Sha256 key{};
  key[0] = static_cast<std::uint8_t>(n);
  key[1] = static_cast<std::uint8_t>(n >> 8);
  key[31] = 0xAB;
  return key;
}

// The same n gives the same request key whatever the time, machine or email, which is how the
// tests make duplicates. Machine ids start at Key(1000), clear of the small request numbers:
// machine 7 is Key(1007), whose first bytes are EF 03.
Arrival MakeArrival(int n, std::int64_t received, std::optional<int> machine = std::nullopt,
                    std::string email = "player@qq.com") {
  Arrival arrival;
  arrival.receivedMicros = received;
  Submission& submission = arrival.submission;
  submission.requestKey = Key(n);
  submission.phoneNumber = "13800138000";
  submission.email = std::move(email);
  if (machine) submission.machineId = Key(1000 + *machine);
  submission.reportText = "{\"cpu\":{\"core\":" + std::to_string(n) + "}}\n";
  // GBK bytes that are not valid UTF-8: a store has to return them unchanged.
  submission.columns.osCaption = "Microsoft Windows 10 \xd6\xd0\xce\xc4\xb0\xe6";
  submission.columns.cpuClockMhz = 3600;
  submission.columns.logicalProcessors = n;
  // 16 GiB, more than 32 bits can hold.
  submission.columns.memoryTotal = 17179869184;
  submission.columns.memoryModules = 2;
  // The adapters cover a negative memory size, an absent caption beside an empty one, and an
  // absent memory type beside 0, so a store that confuses absent with empty or zero fails the
  // comparison.
  submission.columns.adapters = {AdapterColumns{"GPU \xcf\xd4\xbf\xa8", -2147483648LL, 2},
                                 AdapterColumns{std::nullopt, 0, std::nullopt}, AdapterColumns{"", -1048576, 0}};
  return arrival;
}

// The parameter is the kind of store. Each test gets a fresh place from TestStore and a store
// opened on it.
class StoreTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    m_place.Make(GetParam(), "store_test");
    // Skipped is checked before failure, and both leave SetUp() before m_store is set; the test
    // body does not run then.
    if (!m_place.skipped.empty()) GTEST_SKIP() << m_place.skipped;
    ASSERT_TRUE(m_place.failure.empty()) << m_place.failure;
    m_uri = m_place.uri;
    m_store = OpenStore(m_uri);
  }
  // Closes the store while its folder still exists; m_place removes the folder when the fixture is
  // destroyed.
  void TearDown() override { m_store.reset(); }

  std::vector<PutResult> Put(std::vector<Arrival> batch) { return m_store->PutBatch(batch); }

  tests::TestStore m_place;
  std::string m_uri;
  std::unique_ptr<ISubmissionStore> m_store;
};

TEST_P(StoreTest, StoresEachRequestOnceAndReadsItBack) {
  // The third arrival repeats the first one's key within the same batch but names no machine. The
  // first one wins, so machine 7 is what is read back below.
  EXPECT_EQ(Put({MakeArrival(1, kJanuary, 7), MakeArrival(2, kJanuary + kSecond), MakeArrival(1, kJanuary)}),
            (std::vector{PutResult::kStored, PutResult::kStored, PutResult::kDuplicate}));
  // A later batch with another time is still a duplicate, as only the request key decides.
  EXPECT_EQ(Put({MakeArrival(2, kFebruary)}), std::vector{PutResult::kDuplicate});
  EXPECT_EQ(m_store->CountSubmissions(), 2);

  const std::optional<StoredSubmission> stored = m_store->FindSubmission(Key(1));
  ASSERT_TRUE(stored);
  const Arrival expected = MakeArrival(1, kJanuary, 7);
  EXPECT_EQ(stored->receivedMicros, kJanuary);
  EXPECT_EQ(stored->month, "2027-01");
  EXPECT_EQ(stored->machineId, expected.submission.machineId);
  EXPECT_EQ(stored->reportText, expected.submission.reportText);
  EXPECT_EQ(stored->columns, expected.submission.columns);
  EXPECT_FALSE(m_store->FindSubmission(Key(2))->machineId);
  EXPECT_FALSE(m_store->FindSubmission(Key(3)));
}

TEST_P(StoreTest, KeepsWhatItStoredAcrossReopening) {
  Put({MakeArrival(1, kJanuary, 7)});
  // The new store is opened before the assignment destroys the old one, so for a moment two are
  // open on the same data.
  m_store = OpenStore(m_uri);
  EXPECT_EQ(m_store->CountSubmissions(), 1);
  EXPECT_EQ(Put({MakeArrival(1, kJanuary, 7)}), std::vector{PutResult::kDuplicate});
}

TEST_P(StoreTest, ListsAndForgetsContacts) {
  // The length is given because the text contains a NUL; read as a C string it would end after
  // four bytes.
  const std::string odd("x \xd5\xc5\0 Li.Ming@My-Mail.com", 24);
  Put({MakeArrival(1, kJanuary, std::nullopt, "li.ming@my-mail.com"), MakeArrival(2, kJanuary + kSecond, 1, odd),
       MakeArrival(3, kFebruary, 2, "LI.MING@MY-MAIL.COM"), MakeArrival(4, kFebruary + kSecond, 3, "other@qq.com")});
  std::vector<ContactRow> rows;
  // The start time is inclusive: arrival 2, received at exactly that moment, is listed and arrival
  // 1 is not.
  m_store->ForEachContact(kJanuary + kSecond, [&](const ContactRow& row) { rows.push_back(row); });
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].email, odd);
  EXPECT_EQ(rows[0].receivedMicros, kJanuary + kSecond);
  EXPECT_EQ(rows[2].email, "other@qq.com");

  // The address as a whole, in any ASCII case; the hardware stays.
  EXPECT_EQ(m_store->ForgetEmail("Li.Ming@my-mail.com"), 2);
  // Contacts already forgotten are not counted again.
  EXPECT_EQ(m_store->ForgetEmail("li.ming@my-mail.com"), 0);
  EXPECT_EQ(m_store->ForgetPhoneNumber("13900139000"), 0);
  // Arrivals 1 and 3 lost their contacts by address. Of the other two only arrival 2 lies before
  // February, which leaves arrival 4 for the phone number below.
  EXPECT_EQ(m_store->ForgetContactsBefore(kFebruary), 1);
  EXPECT_EQ(m_store->ForgetPhoneNumber("13800138000"), 1);
  rows.clear();
  // The earliest possible start, so no row is missing merely because of its time.
  m_store->ForEachContact(INT64_MIN, [&](const ContactRow& row) { rows.push_back(row); });
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(m_store->CountSubmissions(), 4);
}

TEST_P(StoreTest, CountsAMachineOnceAMonthWithItsLatestSubmission) {
  Put({MakeArrival(1, kJanuary + 10 * kSecond, 7)});
  // The same machine later that month replaces its first submission; one
  // received earlier (a slower receiver's) counts for nothing.
  Put({MakeArrival(2, kJanuary + 20 * kSecond, 7), MakeArrival(3, kJanuary + 5 * kSecond, 7)});
  // Without a machine id a submission counts by itself; another month anew.
  Put({MakeArrival(4, kJanuary + 30 * kSecond), MakeArrival(5, kFebruary, 7), MakeArrival(6, kFebruary, 8)});

  // Six submissions make five changes, since number 3 was received before the one already counted.
  const std::vector<SurveyChange> changes = m_store->SurveyChanges(0, 100);
  ASSERT_EQ(changes.size(), 5u);
  // The store assigns the ids, so they are looked up by request key.
  const auto id = [&](int n) { return m_store->FindSubmission(Key(n))->id; };
  EXPECT_EQ(changes[0].month, "2027-01");
  EXPECT_EQ(changes[0].added, id(1));
  EXPECT_FALSE(changes[0].removed);
  EXPECT_EQ(changes[1].added, id(2));
  EXPECT_EQ(changes[1].removed, id(1));
  EXPECT_EQ(changes[2].added, id(4));
  EXPECT_FALSE(changes[2].removed);
  EXPECT_EQ(changes[3].month, "2027-02");
  EXPECT_EQ(changes[3].added, id(5));
  EXPECT_FALSE(changes[3].removed);
  EXPECT_EQ(changes[4].added, id(6));
  for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_GT(changes[i].sequence, changes[i - 1].sequence);
  // The sequence given is exclusive: after the fourth change only the fifth is left.
  EXPECT_EQ(m_store->SurveyChanges(changes[3].sequence, 100).size(), 1u);
}

// The names go to TestStore::Make(), which takes anything but "sqlite" as PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, testing::Values("sqlite", "postgresql"));

TEST(StoreUriTest, RefusesOtherForms) {
  EXPECT_THROW(OpenStore("mysql://x"), std::invalid_argument);
  EXPECT_THROW(OpenStore("sqlite:"), std::invalid_argument);
  // The form is right but the folder is missing, so this is an unavailable store, not a bad
  // argument.
  EXPECT_THROW(OpenStore("sqlite:/nonexistent-folder/site.db"), StoreUnavailable);
  // One microsecond before February still belongs to January.
  EXPECT_EQ(MonthOf(kFebruary - 1), "2027-01");
  EXPECT_EQ(MonthOf(kFebruary), "2027-02");
}

}  // namespace
}  // namespace quellor::site
