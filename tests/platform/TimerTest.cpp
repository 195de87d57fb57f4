#include "TestDialogs.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace quellor::test {
namespace {

using TimerTest = HeadlessTest;

TEST_F(TimerTest, PeriodicTimerTicksOnTheVirtualClockUntilKilled) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.m_button.SetTimer(1111, 200);
  Headless().AdvanceClock(199);
  EXPECT_THAT(dialog.m_button.m_log, ::testing::Not(::testing::Contains("timer 1111")));
  Headless().AdvanceClock(1);
  Headless().AdvanceClock(400);
  EXPECT_EQ(std::count(dialog.m_button.m_log.begin(), dialog.m_button.m_log.end(), "timer 1111"), 3);
  EXPECT_TRUE(dialog.m_button.KillTimer(1111));
  EXPECT_FALSE(dialog.m_button.KillTimer(1111));
  Headless().AdvanceClock(1000);
  EXPECT_EQ(std::count(dialog.m_button.m_log.begin(), dialog.m_button.m_log.end(), "timer 1111"), 3);
}

TEST_F(TimerTest, EightySecondTimeoutStoppedAtItsFirstExpiry) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.m_onTimer = [](CTestDialog& self, UINT_PTR id) { self.KillTimer(id); };
  dialog.SetTimer(1, 80000);
  Headless().AdvanceClock(79999);
  EXPECT_THAT(dialog.m_timers, IsEmpty());
  Headless().AdvanceClock(1);
  EXPECT_THAT(dialog.m_timers, ElementsAre(1u));
  Headless().AdvanceClock(10 * 80000);
  EXPECT_THAT(dialog.m_timers, ElementsAre(1u));
}

TEST_F(TimerTest, SettingAnIdAgainRestartsItsPeriod) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.SetTimer(1, 80000);
  Headless().AdvanceClock(50000);
  dialog.SetTimer(1, 80000);
  Headless().AdvanceClock(79999);
  EXPECT_THAT(dialog.m_timers, IsEmpty());
  Headless().AdvanceClock(1);
  EXPECT_THAT(dialog.m_timers, ElementsAre(1u));
}

TEST_F(TimerTest, TimersKeepRunningInsideANestedModalLoop) {
  CTestDialog outer;
  outer.m_onInit = [](CTestDialog& self) { self.SetTimer(1111, 200); };
  std::size_t ticksWhileInnerOpen = 0;
  outer.m_onCommand = [&](CTestDialog& self, int) {
    CTestDialog inner(kPlainDialogId);
    Headless().Queue([&] { Headless().AdvanceClock(600); });
    Headless().Queue([&] {
      ticksWhileInnerOpen = self.m_timers.size();
      inner.EndDialog(IDOK);
    });
    inner.DoModal();
    self.EndDialog(0);
  };
  Headless().Queue([&] { Headless().Click(outer, Inside(kButtonRect)); });
  EXPECT_EQ(outer.DoModal(), 0);
  EXPECT_EQ(ticksWhileInnerOpen, 3u);
}

TEST_F(TimerTest, TimerMessagesPassThroughPreTranslateMessageAndDieWithTheWindow) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.SetTimer(7, 10);
  dialog.m_preTranslated.clear();
  Headless().AdvanceClock(10);
  ASSERT_EQ(dialog.m_preTranslated.size(), 1u);
  EXPECT_EQ(dialog.m_preTranslated[0].message, WM_TIMER);
  EXPECT_EQ(dialog.m_preTranslated[0].wParam, 7u);
  dialog.DestroyWindow();
  Headless().AdvanceClock(100);
  EXPECT_THAT(dialog.m_timers, ElementsAre(7u));
}

}  // namespace
}  // namespace quellor::test
