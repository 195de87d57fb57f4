#include "TestDialogs.h"
#include "platform/WindowSystem.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace quellor::test {
namespace {

// A created (modeless) test dialog; input goes straight in.
class MouseInputTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(m_dialog.Create());
    for (CProbe* probe : {&m_dialog.m_button, &m_dialog.m_edit, &m_dialog.m_disabled, &m_dialog.m_edit2}) {
      probe->m_log.clear();
    }
  }
  CTestDialog m_dialog;
};

TEST_F(MouseInputTest, HoverAfterHoverTimeThenLeaveWhenThePointerGoes) {
  CProbe& button = m_dialog.m_button;
  const CPoint over = Inside(kButtonRect);
  Headless().MouseMove(m_dialog, over);
  EXPECT_THAT(button.m_log, ElementsAre("move 37,11"));
  Headless().AdvanceClock(0);
  EXPECT_EQ(button.m_log.size(), 1u) << "no hover before the hover time";
  Headless().AdvanceClock(1);
  EXPECT_THAT(button.m_log, ElementsAre("move 37,11", "hover 37,11"));

  // Hover is reported once per tracking; the leave comes when the pointer
  // reaches the bare dialog.
  Headless().MouseMove(m_dialog, over + CPoint(1, 0));
  Headless().AdvanceClock(50);
  Headless().MouseMove(m_dialog, CPoint(5, 5));
  EXPECT_THAT(button.m_log, ElementsAre("move 37,11", "hover 37,11", "move 38,11", "leave"));

  // Coming back arms the tracking again.
  button.m_log.clear();
  Headless().MouseMove(m_dialog, over);
  Headless().AdvanceClock(1);
  EXPECT_THAT(button.m_log, ElementsAre("move 37,11", "hover 37,11"));
}

TEST_F(MouseInputTest, MovingKeepsPostponingHoverAndLeavingTheWindowEndsTracking) {
  CProbe& button = m_dialog.m_button;
  button.m_hoverTime = 100;
  Headless().MouseMove(m_dialog, CPoint(20, 20));
  Headless().AdvanceClock(60);
  Headless().MouseMove(m_dialog, CPoint(40, 20));
  Headless().AdvanceClock(60);
  EXPECT_EQ(std::count(button.m_log.begin(), button.m_log.end(), "hover 25,4"), 0);
  Headless().AdvanceClock(40);
  EXPECT_EQ(button.m_log.back(), "hover 25,4");
  Headless().MouseLeave(m_dialog);
  EXPECT_EQ(button.m_log.back(), "leave");
}

TEST_F(MouseInputTest, PressCapturesAndReleaseInsideSendsTheCommandOnce) {
  const CPoint over = Inside(kButtonRect);
  Headless().MouseMove(m_dialog, over);
  Headless().MouseDown(m_dialog, over);
  EXPECT_EQ(CWnd::GetCapture(), &m_dialog.m_button);
  EXPECT_EQ(CWnd::GetFocus(), &m_dialog.m_button);
  // Out and back in while held: still a click.
  Headless().MouseMove(m_dialog, CPoint(150, 150));
  Headless().MouseMove(m_dialog, over);
  Headless().MouseUp(m_dialog, over);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_THAT(m_dialog.m_commands, ElementsAre(kPushButtonId));
}

// The desktop may take the capture away in the middle of a press (another
// program grabs the pointer): the button lets go, and the release that
// follows clicks nothing.
TEST_F(MouseInputTest, CaptureTakenAwayByTheDesktopEndsThePressWithoutAClick) {
  const CPoint over = Inside(kButtonRect);
  Headless().MouseMove(m_dialog, over);
  Headless().MouseDown(m_dialog, over);
  ASSERT_EQ(m_dialog.m_button.SendMessage(BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  CWindowSystem::Get().Input().CaptureTakenAway(m_dialog.m_hWnd);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(m_dialog.m_button.SendMessage(BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  Headless().MouseUp(m_dialog, over);
  EXPECT_THAT(m_dialog.m_commands, IsEmpty());

  // Another top-level's loss is none of this one's business.
  Headless().MouseDown(m_dialog, over);
  CTestDialog other;
  ASSERT_TRUE(other.Create());
  CWindowSystem::Get().Input().CaptureTakenAway(other.m_hWnd);
  EXPECT_EQ(CWnd::GetCapture(), &m_dialog.m_button);
  Headless().MouseUp(m_dialog, over);
  EXPECT_THAT(m_dialog.m_commands, ElementsAre(kPushButtonId));
}

// The native window is told when one of its windows takes or lets go of the
// pointer, so a window system that grabs only when asked (Win32's
// SetCapture) keeps the release that happens outside.
TEST_F(MouseInputTest, NativeWindowHoldsThePointerWhileAWindowOfItHasTheCapture) {
  struct Step {
    const char* what;
    std::function<void()> act;
    bool captured;
  };
  const CPoint over = Inside(kButtonRect);
  const Step steps[] = {
      {"press on the button", [&] { Headless().MouseDown(m_dialog, over); }, true},
      {"moved out while held", [&] { Headless().MouseMove(m_dialog, CPoint(250, 140)); }, true},
      {"released outside", [&] { Headless().MouseUp(m_dialog, CPoint(250, 140)); }, false},
      {"capture passed from one control to another",
       [&] {
         m_dialog.m_button.SetCapture();
         m_dialog.m_edit.SetCapture();
       },
       true},
      {"released by the program", [] { ReleaseCapture(); }, false},
      {"capturing control destroyed",
       [&] {
         m_dialog.m_edit2.SetCapture();
         m_dialog.m_edit2.DestroyWindow();
       },
       false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(Headless().State(m_dialog)->pointerCaptured, step.captured) << step.what;
  }
}

TEST_F(MouseInputTest, ReleaseOutsideGoesToTheCapturingButtonAndClicksNothing) {
  CProbe& button = m_dialog.m_button;
  const CPoint over = Inside(kButtonRect);
  Headless().MouseMove(m_dialog, over);
  Headless().AdvanceClock(1);
  Headless().MouseDown(m_dialog, over);
  Headless().MouseMove(m_dialog, CPoint(250, 140));
  // Captured: the move still comes here, the leave waits for the release.
  EXPECT_EQ(button.m_log.back(), "move 235,124");
  Headless().MouseUp(m_dialog, CPoint(250, 140));
  EXPECT_THAT(button.m_log,
              ElementsAre("move 37,11", "hover 37,11", "down 37,11", "move 235,124", "up 235,124", "leave"));
  EXPECT_THAT(m_dialog.m_commands, IsEmpty());
  EXPECT_THAT(m_dialog.m_log, ElementsAre("create", "init")) << "the dialog saw none of it";
}

TEST_F(MouseInputTest, ButtonKeepsItsPushedAndCheckedStateAndNoClickChecksIt) {
  CProbe& button = m_dialog.m_button;
  const CPoint over = Inside(kButtonRect);
  const auto state = [&] { return button.SendMessage(BM_GETSTATE); };
  for (WindowStyle type : {BS_PUSHBUTTON, BS_CHECKBOX, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON}) {
    button.ModifyStyle(BS_TYPEMASK, type);
    Headless().MouseMove(m_dialog, over);
    Headless().MouseDown(m_dialog, over);
    EXPECT_EQ(state(), BST_PUSHED) << "style " << type;
    Headless().MouseUp(m_dialog, over);
    EXPECT_EQ(state(), 0u) << "style " << type << ": a click leaves the check to the button's owner";
  }
  EXPECT_THAT(m_dialog.m_commands, ElementsAre(kPushButtonId, kPushButtonId, kPushButtonId, kPushButtonId));

  // Space pushes the same state the mouse does.
  button.SetFocus();
  Headless().KeyDown(m_dialog, VK_SPACE);
  EXPECT_EQ(state(), BST_PUSHED);
  Headless().KeyUp(m_dialog, VK_SPACE);
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(m_dialog.m_commands.size(), 5u);

  button.SendMessage(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(button.SendMessage(BM_GETCHECK), BST_CHECKED);
  button.SendMessage(BM_SETSTATE, true);
  EXPECT_EQ(state(), BST_CHECKED | BST_PUSHED);
}

TEST_F(MouseInputTest, HandlerWithoutDefaultProcessingKeepsTheButtonFromClicking) {
  m_dialog.m_button.m_defaultProcessing = false;
  Headless().Click(m_dialog, Inside(kButtonRect));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_THAT(m_dialog.m_commands, IsEmpty());
}

TEST_F(MouseInputTest, DisabledWindowGetsNoMouseInput) {
  Headless().MouseMove(m_dialog, Inside(kDisabledRect));
  Headless().Click(m_dialog, Inside(kDisabledRect));
  Headless().AdvanceClock(10);
  EXPECT_THAT(m_dialog.m_disabled.m_log, IsEmpty());
  EXPECT_THAT(m_dialog.m_log, ElementsAre("create", "init")) << "nor does the dialog beneath";
  EXPECT_EQ(Headless().State(m_dialog)->moveDragCount, 0);

  m_dialog.m_disabled.EnableWindow(true);
  Headless().Click(m_dialog, Inside(kDisabledRect));
  EXPECT_THAT(m_dialog.m_disabled.m_log, ElementsAre("enable 1", "move 37,11", "down 37,11", "setfocus", "up 37,11"));
}

TEST_F(MouseInputTest, PressOnBareSurfaceOrStaticTextDragsAndSwallowsTheRelease) {
  for (const CPoint point : {CPoint(5, 5), Inside(kStaticRect)}) {
    m_dialog.m_log.clear();
    Headless().MouseMove(m_dialog, point);
    Headless().MouseDown(m_dialog, point);
    Headless().MouseUp(m_dialog, point);
    EXPECT_THAT(m_dialog.m_log, ElementsAre("down " + std::to_string(point.x) + "," + std::to_string(point.y)));
  }
  EXPECT_EQ(Headless().State(m_dialog)->moveDragCount, 2);
  // The next plain click is delivered in full.
  m_dialog.m_dragOnPress = false;
  m_dialog.m_log.clear();
  Headless().Click(m_dialog, CPoint(5, 5));
  EXPECT_THAT(m_dialog.m_log, ElementsAre("down 5,5", "up 5,5"));
}

TEST_F(MouseInputTest, CursorFollowsTheWindowUnderThePointer) {
  m_dialog.m_button.m_cursor = LoadCursor(nullptr, IDC_HAND);
  const auto cursorAt = [&](CPoint point) {
    Headless().MouseMove(m_dialog, point);
    return Headless().State(m_dialog)->cursor;
  };
  EXPECT_EQ(cursorAt(Inside(kButtonRect)), CursorShape::Hand);
  EXPECT_EQ(cursorAt(Inside(kEditRect)), CursorShape::IBeam);
  EXPECT_EQ(cursorAt(CPoint(5, 5)), CursorShape::Arrow);
  EXPECT_EQ(cursorAt(Inside(kButtonRect)), CursorShape::Hand);
}

TEST_F(MouseInputTest, HiddenControlIsNotHitAndItsDialogGetsThePress) {
  m_dialog.m_dragOnPress = false;
  m_dialog.m_button.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  Headless().Click(m_dialog, Inside(kButtonRect));
  EXPECT_THAT(m_dialog.m_button.m_log, IsEmpty());
  EXPECT_EQ(m_dialog.m_log.back(), "up 52,27");
}

}  // namespace
}  // namespace quellor::test
