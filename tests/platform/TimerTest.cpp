#include "TestDialogs.h"

#include "platform/WindowSystem.h"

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

constexpr UINT kWorkDone = WM_USER + 9;

// Writes its timer ticks and the end of a piece of work into one log, in
// the order they are dispatched.
class COrderDialog : public CTestDialog {
 public:
  std::vector<std::string> m_order;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kWorkDone) m_order.push_back("done");
    if (message == WM_TIMER) m_order.push_back("tick " + std::to_string(wParam));
    return CTestDialog::WindowProc(message, wParam, lParam);
  }
};

// An animation frame that takes longer than the timer's period (a 2x
// composition on a machine without a whole processor) must not hold the
// thread in one endless pass over the due timers: the end that another
// thread posts meanwhile is dispatched right after the frame.
TEST_F(TimerTest, AHandlerSlowerThanItsPeriodLetsPostedMessagesThrough) {
  COrderDialog dialog;
  ASSERT_TRUE(dialog.Create());
  int ticks = 0;
  dialog.m_onTimer = [&](CTestDialog& self, UINT_PTR) {
    if (++ticks == 1) CWindowSystem::Get().PostFromAnyThread(self.GetSafeHwnd(), kWorkDone, 0, 0);
    // A backstop: with the clock standing still even an endless pass ends.
    if (ticks < 50) Headless().Backend().SetNow(Headless().Now() + 250);
  };
  dialog.SetTimer(1111, 200);
  Headless().AdvanceClock(200);
  ASSERT_GE(dialog.m_order.size(), 2u);
  EXPECT_THAT(std::vector(dialog.m_order.begin(), dialog.m_order.begin() + 2), ElementsAre("tick 1111", "done"));
  // Late, it fires once at the next pass, not once for every period it
  // missed, and then keeps its period.
  dialog.m_order.clear();
  dialog.m_onTimer = [&](CTestDialog&, UINT_PTR) {
    if (++ticks == 2) Headless().Backend().SetNow(Headless().Now() + 1000);
  };
  Headless().AdvanceClock(0);
  EXPECT_THAT(dialog.m_order, ElementsAre("tick 1111"));
  Headless().AdvanceClock(1000);
  EXPECT_EQ(dialog.m_order.size(), 1u + 6u);
}

TEST_F(TimerTest, EachDueTimerFiresOncePerPassWhateverTheOthersCost) {
  COrderDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.m_onTimer = [&](CTestDialog&, UINT_PTR id) {
    if (id == 1 && dialog.m_order.size() < 20) Headless().Backend().SetNow(Headless().Now() + 300);
  };
  dialog.SetTimer(1, 100);
  dialog.SetTimer(2, 100);
  Headless().Backend().SetNow(Headless().Now() + 100);
  CWindowSystem::Get().RunDueTimers();
  EXPECT_THAT(dialog.m_order, ElementsAre("tick 1", "tick 2"));
}

}  // namespace
}  // namespace quellor::test
