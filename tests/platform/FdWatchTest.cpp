#include "TestDialogs.h"

#include <unistd.h>

namespace quellor::test {
namespace {

// A pipe whose read end is watched; the callback drains it.
class FdWatchTest : public HeadlessTest {
 protected:
  FdWatchTest() { EXPECT_EQ(pipe(m_fds), 0); }
  ~FdWatchTest() override {
    close(m_fds[0]);
    close(m_fds[1]);
  }

  FdWatchId Watch(std::function<void()> extra = {}) {
    return Headless().Backend().AddFdWatch(m_fds[0], [this, extra] {
      char byte;
      if (read(m_fds[0], &byte, 1) == 1) m_received.push_back(byte);
      if (extra) extra();
    });
  }
  void Write(char byte) { ASSERT_EQ(write(m_fds[1], &byte, 1), 1); }

  int m_fds[2] = {-1, -1};
  std::string m_received;
};

TEST_F(FdWatchTest, ReadyDescriptorIsServedWhileWaitingAndOnlyThen) {
  Watch();
  EXPECT_FALSE(Headless().WaitForFdWatches(0));
  Write('a');
  EXPECT_TRUE(Headless().WaitForFdWatches(1000));
  EXPECT_EQ(m_received, "a");
  EXPECT_FALSE(Headless().WaitForFdWatches(0));
}

TEST_F(FdWatchTest, ModalLoopServesReadyDescriptorsBeforeItGivesUp) {
  CTestDialog dialog;
  Watch([&dialog] { dialog.EndDialog(7); });
  Write('b');
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_EQ(m_received, "b");
}

TEST_F(FdWatchTest, WatchRemovedFromItsOwnCallbackIsNotCalledAgain) {
  FdWatchId id = 0;
  id = Watch([this, &id] { Headless().Backend().RemoveFdWatch(id); });
  Write('c');
  Write('d');
  EXPECT_TRUE(Headless().WaitForFdWatches(1000));
  EXPECT_FALSE(Headless().WaitForFdWatches(0));
  EXPECT_EQ(m_received, "c");
  Headless().Backend().RemoveFdWatch(id);
  Headless().Backend().RemoveFdWatch(12345);
}

}  // namespace
}  // namespace quellor::test
