// The main window's looks: where its controls stand, what its first
// composition shows, and the swap the start command makes.
#include "app/BgDlg.h"
#include "platform/WindowSystem.h"
#include "res/ResourceIds.h"
#include "res/Texts.h"
#include "tests/ui/AccessibleChildren.h"
#include "tests/ui/Composition.h"
#include "ui/AniButton.h"

#include <atomic>
#include <future>

namespace quellor::test {
namespace {

class MainWindowTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_TRUE(m_dialog.Create());
  }
  template <class TControl>
  TControl& Control(int id) {
    return dynamic_cast<TControl&>(*m_dialog.GetDlgItem(id));
  }
  int Mismatches(const std::vector<Layer>& layers, const CRect& rect) {
    return test::Mismatches(Headless(), m_dialog, CReference(layers), rect);
  }

  CBgDlg m_dialog{Settings{"http://127.0.0.1:8080/", "0123456789abcdefABCDEF0123456789"}};
};

constexpr CRect kWhole{0, 0, 715, 509};
constexpr CRect kStartRect{447, 305, 658, 359};

TEST_F(MainWindowTest, ShowsCloseAndStartButtonsOverItsBackground) {
  EXPECT_EQ(ControlRect(Control<CTranslucentButton>(IDC_CLOSE)), CRect(640, 26, 677, 63));
  EXPECT_EQ(ControlRect(Control<CTranslucentButton>(IDC_START)), kStartRect);
  EXPECT_EQ(ControlRect(Control<CAniButton>(IDC_DETECTING)), kStartRect)
      << "the animation shares the start button's place";
  EXPECT_FALSE(Control<CAniButton>(IDC_DETECTING).IsVisibleFlag());
  EXPECT_FALSE(Control<CTranslucentButton>(IDC_SITE).IsWindowEnabled());
  EXPECT_EQ(Control<CTranslucentButton>(IDC_START).GetCursor(), LoadCursor(nullptr, IDC_HAND));
  // Background, close and start button; neither the animation nor the site button.
  EXPECT_EQ(
      Mismatches({{IDB_MAIN_BACKGROUND, 0, 0}, {IDB_CLOSE_NORMAL, 640, 26}, {IDB_START_NORMAL, 447, 305}}, kWhole), 0);
  ExpectOnOpaquePanel(m_dialog, IDB_MAIN_BACKGROUND, {IDC_CLOSE, IDC_START});
}

TEST_F(MainWindowTest, TitleNamesTheTaskBarEntryAndTheIconComesAtAllSizes) {
  const HeadlessWindowState* state = Headless().State(m_dialog);
  EXPECT_EQ(state->title, texts::kWindowTitle);
  EXPECT_EQ(state->iconListSizes, (std::vector<int>{16, 24, 32, 48, 64, 72, 96, 128, 256}));
}

// Enter or Space as the window opens press the start button, which has the
// focus, rather than the close button before it in the tab order: the run
// starts and nothing ends the program.
TEST(MainWindowKeysTest, TheFirstEnterOrSpaceStartsTheRun) {
  for (UINT key : {VK_RETURN, VK_SPACE}) {
    SCOPED_TRACE(key);
    CHeadlessDriver& headless = UseHeadlessDriver();
    int runs = 0;
    int exits = 0;
    StartCommandContext context{[&runs](HardwareSummary&) {
                                  ++runs;
                                  return Json::Value("");
                                },
                                [&exits](unsigned) { ++exits; }};
    CBgDlg dialog(Settings{"http://127.0.0.1:8080/", "0123456789abcdefABCDEF0123456789"}, context);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(CWnd::GetFocus(), dialog.GetDlgItem(IDC_START));
    headless.PressKey(dialog, key);
    headless.FinishWorkers();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(dialog.IsEnded()) << "the main window was closed";
    EXPECT_EQ(exits, 1) << "the process ends only after the submit dialog";
  }
}

// While the run lasts the start button is hidden but may keep the focus:
// neither key presses it a second time.
TEST(MainWindowKeysTest, AHiddenStartButtonIsPressedByNoKey) {
  CHeadlessDriver& headless = UseHeadlessDriver();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> runs = 0;
  StartCommandContext context{[&](HardwareSummary&) {
                                ++runs;
                                released.wait();
                                return Json::Value("");
                              },
                              [](unsigned) {}};
  CBgDlg dialog(Settings{"http://127.0.0.1:8080/", "0123456789abcdefABCDEF0123456789"}, context);
  ASSERT_TRUE(dialog.Create());
  dialog.GetDlgItem(IDC_START)->SetFocus();
  headless.PressKey(dialog, VK_RETURN);
  for (UINT key : {VK_RETURN, VK_SPACE}) headless.PressKey(dialog, key);
  release.set_value();
  headless.FinishWorkers();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(dialog.IsEnded());
}

// The buttons' words are part of their images; a screen reader hears them
// all the same. The site button is never drawn, so it is not there at all.
TEST_F(MainWindowTest, AssistiveTechnologySeesTheCloseAndStartButtonsByTheirCaptions) {
  ExpectAccessibleChildren(m_dialog, {{IDC_CLOSE, AccessibleRole::PushButton, texts::kCloseCaption, true},
                                      {IDC_DETECTING, AccessibleRole::Animation, texts::kDetectingCaption, false},
                                      {IDC_START, AccessibleRole::PushButton, texts::kStartCaption, true}});
  EXPECT_EQ(DescribeAccessible(m_dialog.m_hWnd).description, texts::kMainWindowDescription)
      << "what the window's image says";
}

TEST_F(MainWindowTest, HoverAndPressShowTheStartAndCloseImages) {
  ExpectHoverAndPressedLooks(Headless(), m_dialog, IDB_MAIN_BACKGROUND, IDC_START, IDB_START_NORMAL, IDB_START_HOVER,
                             IDB_START_HOVER);
  ExpectHoverAndPressedLooks(Headless(), m_dialog, IDB_MAIN_BACKGROUND, IDC_CLOSE, IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER,
                             IDB_CLOSE_HOVER);
}

TEST_F(MainWindowTest, SwappingStartForTheAnimationRecomposesAtOnce) {
  const int pushes = Pushes(m_dialog);
  Control<CTranslucentButton>(IDC_START).ShowWindow(SW_HIDE);
  Control<CAniButton>(IDC_DETECTING).ShowWindow(SW_SHOW);
  EXPECT_EQ(Pushes(m_dialog), pushes + 2);
  EXPECT_EQ(Headless().State(m_dialog)->presentCount, pushes + 2) << "each on the screen before the thread goes on";
  EXPECT_EQ(Mismatches({{IDB_MAIN_BACKGROUND, 0, 0}, {IDB_DETECTING_1, 447, 305}}, kStartRect), 0);
  Headless().AdvanceClock(CAniButton::kFramePeriodMs);
  EXPECT_EQ(Mismatches({{IDB_MAIN_BACKGROUND, 0, 0}, {IDB_DETECTING_2, 447, 305}}, kStartRect), 0);
}

TEST_F(MainWindowTest, TheSiteButtonNeverOpensTheSiteThoughItsCommandIsBound) {
  // A click where the template puts it reaches the background, not the
  // disabled button.
  const CRect site = ControlRect(Control<CTranslucentButton>(IDC_SITE));
  Headless().Click(m_dialog, site.CenterPoint());
  EXPECT_TRUE(Headless().OpenedUris().empty());
  // The command itself, were it ever sent, opens the site root.
  m_dialog.SendMessage(WM_COMMAND, MakeCommandParam(IDC_SITE, BN_CLICKED), 0);
  EXPECT_EQ(Headless().OpenedUris(), std::vector<std::string>{"http://127.0.0.1:8080/"});
}

}  // namespace
}  // namespace quellor::test
