/*
 * Drives a GroupCommitter against a fake store whose PutBatch blocks on a gate, which makes the
 * grouping of arrivals repeatable. Each test closes the gate, submits one arrival, waits until the
 * store holds it, queues more behind it and then opens the gate. The wait is essential: without it
 * the first arrival could land in the same batch as the later ones. The fixture and the store
 * share one FakeStoreState through its mutex and condition variable, and answers come back through
 * futures.
 */
#include "site/GroupCommit.h"

#include <gtest/gtest.h>

#include <future>
#include <set>

namespace quellor::site {
namespace {

// A store that holds each batch until the test lets it go, and remembers the
// batches it saw.
struct FakeStoreState {
  std::mutex mutex;
  std::condition_variable changed;
  // Gets one entry per PutBatch call, added on entry, so a batch that later throws is counted too.
  std::vector<std::size_t> batchSizes;
  // Lives in the fixture and spans batches, so a key stored by an earlier batch makes a later
  // arrival a duplicate.
  std::set<int> keys;
  bool gateOpen = true;
  bool unavailable = false;
  // WithKey keeps a key within 0 to 255, so -1 matches no arrival.
  int poison = -1;  // the arrival (by key byte) whose batch fails
};

class FakeStore final : public ISubmissionStore {
 public:
  explicit FakeStore(FakeStoreState& state) : m_state(state) {}
  std::vector<PutResult> PutBatch(std::span<const Arrival> batch) override {
    std::unique_lock lock(m_state.mutex);
    // Recorded and announced before the wait below, so that WaitForBatches can see a batch while
    // the gate still holds it.
    m_state.batchSizes.push_back(batch.size());
    m_state.changed.notify_all();
    // The wait releases the mutex, which lets a test change the state meanwhile. The failure
    // settings are read after it, so their values once the gate is open are the ones that count.
    m_state.changed.wait(lock, [&] { return m_state.gateOpen; });
    if (m_state.unavailable) throw StoreUnavailable("gone");
    // The whole batch is checked before any key is inserted. A refused batch therefore leaves no
    // trace, and its good arrivals can be put again and still count as stored, not as duplicates.
    for (const Arrival& arrival : batch) {
      if (arrival.submission.requestKey[0] == m_state.poison) throw StoreUnavailable("refused");
    }
    std::vector<PutResult> results;
    for (const Arrival& arrival : batch) {
      // Insert reports false for a key already present, also one from earlier in the same batch:
      // keys 2, 3, 4, 5, 6, 2 give five kStored and then one kDuplicate, in batch order.
      const bool added = m_state.keys.insert(arrival.submission.requestKey[0]).second;
      results.push_back(added ? PutResult::kStored : PutResult::kDuplicate);
    }
    return results;
  }
  std::optional<StoredSubmission> FindSubmission(const Sha256&) override { return std::nullopt; }
  std::int64_t CountSubmissions() override { return 0; }
  void ForEachContact(std::int64_t, const std::function<void(const ContactRow&)>&) override {}
  std::int64_t ForgetEmail(std::string_view) override { return 0; }
  std::int64_t ForgetPhoneNumber(std::string_view) override { return 0; }
  std::int64_t ForgetContactsBefore(std::int64_t) override { return 0; }
  std::vector<SurveyChange> SurveyChanges(std::int64_t, std::size_t) override { return {}; }

 private:
  // A reference, because the committer gets its store from a factory and the tests never hold the
  // store itself; they see its work through the fixture's state.
  FakeStoreState& m_state;
};

// Keys differ in their first byte alone, which is the byte FakeStore looks at, so use numbers from
// 0 to 255.
Arrival WithKey(int key) {
  Arrival arrival;
  arrival.submission.requestKey[0] = static_cast<std::uint8_t>(key);
  return arrival;
}

class GroupCommitTest : public testing::Test {
 protected:
  // The factory captures the fixture, so the committer must not outlive it; the tests keep it in a
  // local variable, which is gone before the fixture is.
  std::unique_ptr<GroupCommitter> Start(std::size_t queueLimit = 1000) {
    return std::make_unique<GroupCommitter>([this] { return std::make_unique<FakeStore>(m_state); }, 1, queueLimit);
  }
  // The promise sits in a shared_ptr because std::promise can only be moved, and capturing it
  // directly would make the callback move-only too. A second answer to the same arrival would make
  // set_value throw.
  std::future<StoreOutcome> Submit(GroupCommitter& committer, int key) {
    auto promise = std::make_shared<std::promise<StoreOutcome>>();
    std::future<StoreOutcome> future = promise->get_future();
    EXPECT_TRUE(committer.Submit(WithKey(key), [promise](StoreOutcome outcome) { promise->set_value(outcome); }));
    return future;
  }
  // The count is the total since the fixture was made, not the number of new batches.
  void WaitForBatches(std::size_t count) {
    std::unique_lock lock(m_state.mutex);
    m_state.changed.wait(lock, [&] { return m_state.batchSizes.size() >= count; });
  }
  void SetGate(bool open) {
    std::lock_guard lock(m_state.mutex);
    m_state.gateOpen = open;
    m_state.changed.notify_all();
  }
  FakeStoreState m_state;
};

TEST_F(GroupCommitTest, ArrivalsDuringACommitShareTheNext) {
  auto committer = Start();
  SetGate(false);
  auto first = Submit(*committer, 1);
  WaitForBatches(1);
  std::vector<std::future<StoreOutcome>> waiting;
  for (int key = 2; key <= 6; ++key) waiting.push_back(Submit(*committer, key));
  // Repeats key 2 while the first key 2 is still queued, so the duplicate arises inside one batch.
  waiting.push_back(Submit(*committer, 2));
  // Nobody is answered before the commit.
  EXPECT_EQ(first.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  SetGate(true);
  EXPECT_EQ(first.get(), StoreOutcome::kStored);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(waiting[i].get(), StoreOutcome::kStored);
  EXPECT_EQ(waiting[5].get(), StoreOutcome::kDuplicate);
  // Key 1 went alone; the five new keys and the repeated 2 went together as the batch of six.
  EXPECT_EQ(m_state.batchSizes, (std::vector<std::size_t>{1, 6}));
}

TEST_F(GroupCommitTest, AStoreThatFailsAnswersEveryArrivalUnavailable) {
  auto committer = Start();
  // Set before the first Submit, when there is no batch yet whose PutBatch could be reading it.
  m_state.unavailable = true;
  SetGate(false);
  auto first = Submit(*committer, 1);
  WaitForBatches(1);
  auto second = Submit(*committer, 2);
  auto third = Submit(*committer, 3);
  SetGate(true);
  EXPECT_EQ(first.get(), StoreOutcome::kUnavailable);
  EXPECT_EQ(second.get(), StoreOutcome::kUnavailable);
  EXPECT_EQ(third.get(), StoreOutcome::kUnavailable);
  // And it recovers when the store does.
  {
    std::lock_guard lock(m_state.mutex);
    m_state.unavailable = false;
  }
  // The gate is still open here, so this arrival passes straight through the store.
  EXPECT_EQ(Submit(*committer, 4).get(), StoreOutcome::kStored);
}

// Keys 2, 3 and 4 wait together, and the store throws for any batch holding key 3. For 2 and 4 to
// end as stored, the committer has to put them again apart from 3.
TEST_F(GroupCommitTest, OneRefusedArrivalDoesNotFailItsBatch) {
  auto committer = Start();
  m_state.poison = 3;
  SetGate(false);
  auto first = Submit(*committer, 1);
  WaitForBatches(1);
  auto second = Submit(*committer, 2);
  auto poisoned = Submit(*committer, 3);
  auto fourth = Submit(*committer, 4);
  SetGate(true);
  EXPECT_EQ(first.get(), StoreOutcome::kStored);
  EXPECT_EQ(second.get(), StoreOutcome::kStored);
  EXPECT_EQ(poisoned.get(), StoreOutcome::kUnavailable);
  EXPECT_EQ(fourth.get(), StoreOutcome::kStored);
}

// With a limit of 2, key 1 is already with the store and does not count; 2 and 3 fill the queue
// and 4 is turned away. A refused Submit returns false and must never call its callback.
TEST_F(GroupCommitTest, AFullQueueRefusesAndStoppingCommitsWhatIsQueued) {
  auto committer = Start(2);
  SetGate(false);
  auto first = Submit(*committer, 1);
  WaitForBatches(1);
  auto second = Submit(*committer, 2);
  auto third = Submit(*committer, 3);
  EXPECT_FALSE(committer->Submit(WithKey(4), [](StoreOutcome) { ADD_FAILURE() << "a refused arrival was answered"; }));
  // The gate has to open before the reset: the queued arrivals are to be committed while stopping,
  // and a closed gate would hold the store's thread forever.
  SetGate(true);
  committer.reset();
  EXPECT_EQ(second.get(), StoreOutcome::kStored);
  EXPECT_EQ(third.get(), StoreOutcome::kStored);
  EXPECT_EQ(m_state.keys.size(), 3u);
}

}  // namespace
}  // namespace quellor::site
