// The animated button: three frames on timer 1111 every 200 ms, which runs
// only while the animation is shown.
#include "platform/WindowSystem.h"
#include "tests/ui/KitTestDialog.h"

#include <cstdint>

namespace quellor::test {
namespace {

constexpr CPoint kAt{60, 100};

class AnimationTest : public KitTest {
 protected:
  void Start(std::array<unsigned, 3> frames, bool visible = true) {
    m_dialog.m_setUp = [frames, visible](CKitDialog& self) {
      EXPECT_TRUE(self.m_animation.LoadImageList(frames));
      PlaceAt(self.m_animation, kAt.x, kAt.y);
      if (!visible) self.m_animation.ShowWindow(SW_HIDE);
      self.RegisterTranslucentWnd(&self.m_animation);
    };
    ASSERT_TRUE(m_dialog.Create());
  }
  bool Shows(unsigned id) {
    return Mismatches(Headless(), m_dialog, CReference({{kBackgroundId, 0, 0}, {id, kAt.x, kAt.y}}),
                      CRect(kAt, CSize(211, 54))) == 0;
  }
  CKitDialog m_dialog;
};

TEST_F(AnimationTest, EveryTwoHundredMillisecondsTheNextFrameIsComposed) {
  Start({IDB_DETECTING_1, IDB_DETECTING_2, IDB_DETECTING_3});
  EXPECT_EQ(ControlRect(m_dialog.m_animation), CRect(kAt, CSize(211, 54)));
  EXPECT_TRUE(Shows(IDB_DETECTING_1));
  const int start = Pushes(m_dialog);
  Headless().AdvanceClock(199);
  EXPECT_EQ(Pushes(m_dialog), start);
  const unsigned expected[] = {IDB_DETECTING_2, IDB_DETECTING_3, IDB_DETECTING_1, IDB_DETECTING_2};
  for (int tick = 0; tick < 4; ++tick) {
    Headless().AdvanceClock(tick == 0 ? 1 : 200);
    EXPECT_EQ(Pushes(m_dialog), start + tick + 1);
    EXPECT_TRUE(Shows(expected[tick])) << "tick " << tick;
  }
  EXPECT_EQ(m_dialog.m_animation.GetFrameIndex(), 1);
}

TEST_F(AnimationTest, ThreeFramesFromOneIdStillRecomposeEveryTick) {
  Start({IDB_DETECTING_2, IDB_DETECTING_2, IDB_DETECTING_2});
  const int start = Pushes(m_dialog);
  Headless().AdvanceClock(600);
  EXPECT_EQ(Pushes(m_dialog), start + 3);
}

TEST_F(AnimationTest, HiddenItStandsStillWithoutATimerAndShownItRunsAgain) {
  Start({IDB_DETECTING_1, IDB_DETECTING_2, IDB_DETECTING_3}, /*visible=*/false);
  const int start = Pushes(m_dialog);
  Headless().AdvanceClock(1000);
  EXPECT_EQ(Pushes(m_dialog), start) << "a hidden animation recomposes nothing";
  EXPECT_EQ(CWindowSystem::Get().NextTimerDue(), UINT64_MAX) << "no timer runs while nothing moves";
  EXPECT_EQ(InkOverBackground(Headless(), m_dialog, kBackgroundId, CRect(kAt, CSize(211, 54))), 0);

  m_dialog.m_animation.ShowWindow(SW_SHOW);
  EXPECT_TRUE(Shows(IDB_DETECTING_1));
  Headless().AdvanceClock(CAniButton::kFramePeriodMs);
  EXPECT_TRUE(Shows(IDB_DETECTING_2));

  m_dialog.m_animation.ShowWindow(SW_HIDE);
  const int hidden = Pushes(m_dialog);
  Headless().AdvanceClock(1000);
  EXPECT_EQ(Pushes(m_dialog), hidden);
  EXPECT_EQ(CWindowSystem::Get().NextTimerDue(), UINT64_MAX);
}

TEST_F(AnimationTest, OtherTimerIdsAreIgnored) {
  Start({IDB_DETECTING_1, IDB_DETECTING_2, IDB_DETECTING_3});
  const int start = Pushes(m_dialog);
  m_dialog.m_animation.SetTimer(7, 50);
  Headless().AdvanceClock(150);
  EXPECT_EQ(Pushes(m_dialog), start);
  EXPECT_EQ(m_dialog.m_animation.GetFrameIndex(), 0);
}

TEST_F(AnimationTest, ReloadingKeepsTheFrameIndexAndRestartsTheTimer) {
  Start({IDB_DETECTING_1, IDB_DETECTING_2, IDB_DETECTING_3});
  Headless().AdvanceClock(200);
  ASSERT_EQ(m_dialog.m_animation.GetFrameIndex(), 1);
  m_dialog.m_animation.LoadImageList({IDB_DETECTING_1, IDB_DETECTING_2, IDB_DETECTING_3});
  m_dialog.UpdateView();
  EXPECT_TRUE(Shows(IDB_DETECTING_1)) << "frame 0 shows after a reload";
  Headless().AdvanceClock(200);
  EXPECT_EQ(m_dialog.m_animation.GetFrameIndex(), 2);
  EXPECT_TRUE(Shows(IDB_DETECTING_3)) << "the tick after a reload shows the frame after the old index";
}

TEST_F(AnimationTest, EnableChangesAdvanceOneFrame) {
  Start({IDB_DETECTING_1, IDB_DETECTING_2, IDB_DETECTING_3});
  const int start = Pushes(m_dialog);
  m_dialog.m_animation.EnableWindow(false);
  EXPECT_EQ(m_dialog.m_animation.GetFrameIndex(), 1);
  m_dialog.m_animation.EnableWindow(true);
  EXPECT_EQ(m_dialog.m_animation.GetFrameIndex(), 2);
  EXPECT_EQ(Pushes(m_dialog), start + 2);
}

TEST_F(AnimationTest, WithoutFramesNothingAdvancesOrDraws) {
  m_dialog.m_setUp = [](CKitDialog& self) { self.RegisterTranslucentWnd(&self.m_animation); };
  ASSERT_TRUE(m_dialog.Create());
  const int start = Pushes(m_dialog);
  m_dialog.m_animation.EnableWindow(false);
  Headless().AdvanceClock(1000);
  EXPECT_EQ(m_dialog.m_animation.GetFrameIndex(), 0);
  EXPECT_EQ(Pushes(m_dialog), start);
}

}  // namespace
}  // namespace quellor::test
