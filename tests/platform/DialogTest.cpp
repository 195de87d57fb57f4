#include "TestDialogs.h"

#include "platform/WinApp.h"
#include "platform/WindowSystem.h"

#include <algorithm>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace quellor::test {
namespace {

using DialogTest = HeadlessTest;

TEST_F(DialogTest, DoModalReturnsTheEndDialogCode) {
  CTestDialog dialog;
  dialog.m_onCommand = [](CTestDialog& self, int id) { self.EndDialog(id == kPushButtonId ? 7 : 8); };
  Headless().Queue([&] { Headless().Click(dialog, Inside(kButtonRect)); });
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dialog.m_button.GetSafeHwnd(), nullptr) << "controls are detached with the window";
  EXPECT_EQ(Headless().TopLevelCount(), 0u);
}

TEST_F(DialogTest, EnterAndEscapeEndTheDialogThroughOnOkAndOnCancel) {
  struct Row {
    UINT key;
    int expected;
  };
  for (const Row row : {Row{VK_RETURN, IDOK}, Row{VK_ESCAPE, IDCANCEL}}) {
    CTestDialog dialog(kPlainDialogId);
    Headless().Queue([&] { Headless().PressKey(*Headless().ActiveWindow(), row.key); });
    EXPECT_EQ(dialog.DoModal(), row.expected) << row.key;
  }
}

TEST_F(DialogTest, CloseRequestIsTheCancelCommand) {
  CTestDialog dialog;
  Headless().Queue([&] { dialog.SendMessage(WM_CLOSE); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_THAT(dialog.m_commands, ElementsAre(IDCANCEL));
}

TEST_F(DialogTest, NestedDoModalReturnsItsOwnCodeAndTheOuterDialogWaits) {
  CTestDialog outer;
  int innerResult = 0;
  outer.m_onCommand = [&](CTestDialog& self, int) {
    CTestDialog inner(kPlainDialogId);
    Headless().Queue([&] {
      // The outer dialog takes no input while the inner one runs, and its
      // native window is told so.
      EXPECT_FALSE(outer.IsWindowEnabled());
      EXPECT_FALSE(Headless().State(outer)->enabled);
      Headless().Click(outer, Inside(kButtonRect));
      EXPECT_EQ(Headless().ActiveWindow(), &inner);
      Headless().PressKey(inner, VK_ESCAPE);
    });
    innerResult = inner.DoModal();
    EXPECT_TRUE(Headless().State(outer)->enabled);
    self.EndDialog(3);
  };
  Headless().Queue([&] { Headless().Click(outer, Inside(kButtonRect)); });
  EXPECT_EQ(outer.DoModal(), 3);
  EXPECT_EQ(innerResult, IDCANCEL);
  EXPECT_THAT(outer.m_commands, ElementsAre(kPushButtonId)) << "the click on the disabled dialog was dropped";
}

TEST_F(DialogTest, OuterDialogEndedFromInsideANestedLoopEndsWhenTheHandlerReturns) {
  CTestDialog outer;
  std::vector<std::string> order;
  outer.m_onCommand = [&](CTestDialog& self, int) {
    CTestDialog inner(kPlainDialogId);
    Headless().Queue([&] {
      self.EndDialog(0);
      order.push_back("outer ended");
    });
    Headless().Queue([&] { Headless().PressKey(inner, VK_RETURN); });
    order.push_back("inner returned " + std::to_string(inner.DoModal()));
  };
  Headless().Queue([&] { Headless().Click(outer, Inside(kButtonRect)); });
  EXPECT_EQ(outer.DoModal(), 0);
  EXPECT_THAT(order, ElementsAre("outer ended", "inner returned 1"));
}

struct FailureRow {
  const char* name;
  int templateId;
  int createResult;
};

TEST_F(DialogTest, DialogThatCannotBeCreatedReturnsMinusOne) {
  for (const FailureRow& row :
       {FailureRow{"missing template", kMissingDialogId, 0}, FailureRow{"OnCreate fails", kTestDialogId, -1}}) {
    CTestDialog dialog(row.templateId);
    dialog.m_createResult = row.createResult;
    EXPECT_EQ(dialog.DoModal(), -1) << row.name;
    EXPECT_EQ(Headless().TopLevelCount(), 0u) << row.name;
  }
}

TEST_F(DialogTest, LoopWithNothingLeftToDoGivesUpInsteadOfHanging) {
  CTestDialog dialog;
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(Headless().Stalls(), 1);
}

TEST_F(DialogTest, EndDialogDuringInitReturnsAtOnceWithoutShowing) {
  CTestDialog dialog;
  dialog.m_onInit = [](CTestDialog& self) { self.EndDialog(5); };
  EXPECT_EQ(dialog.DoModal(), 5);
  EXPECT_EQ(Headless().Stalls(), 0);
}

TEST_F(DialogTest, CreationOrderAndDataExchangeBindTheTemplateControls) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_THAT(dialog.m_log, ElementsAre("create", "init"));
  EXPECT_EQ(dialog.GetDlgItem(kPushButtonId), &dialog.m_button);
  EXPECT_EQ(dialog.m_button.GetDlgCtrlID(), kPushButtonId);
  EXPECT_EQ(dialog.m_button.GetWindowText(), "Push");
  EXPECT_EQ(dialog.m_button.m_styleAtSubclass, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
  EXPECT_EQ(dialog.m_disabled.m_styleAtSubclass & WS_DISABLED, WS_DISABLED);
  EXPECT_EQ(dialog.GetDefaultButtonId(), kDefaultButtonId);
  EXPECT_EQ(CWnd::GetFocus(), &dialog.m_button) << "first tab stop";
  EXPECT_EQ(dialog.m_button.GetParent(), &dialog);
}

TEST_F(DialogTest, GeometryInScreenAndClientCoordinates) {
  Headless().SetWorkArea(CRect(100, 50, 1100, 850));
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  CRect window;
  dialog.GetWindowRect(&window);
  // 200 x 100 dialog units are 300 x 163 pixels, centred on the work area.
  EXPECT_EQ(window, CRect(450, 368, 750, 531));

  CRect button;
  dialog.m_button.GetWindowRect(&button);
  EXPECT_EQ(button, CRect(465, 384, 540, 407));
  dialog.ScreenToClient(&button);
  EXPECT_EQ(button, kButtonRect);

  dialog.m_button.SetWindowPos(nullptr, 30, 40, -1, -1, SWP_NOSIZE | SWP_NOZORDER);
  dialog.m_button.GetWindowRect(&button);
  dialog.ScreenToClient(&button);
  EXPECT_EQ(button, CRect(30, 40, 105, 63));
  dialog.m_button.SetWindowPos(nullptr, 0, 0, 20, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  dialog.m_button.GetWindowRect(&button);
  dialog.ScreenToClient(&button);
  EXPECT_EQ(button, CRect(30, 40, 50, 50));
}

TEST_F(DialogTest, ShowEnableAndStyleChanges) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  CProbe& button = dialog.m_button;
  button.m_log.clear();
  EXPECT_TRUE(button.ShowWindow(SW_HIDE)) << "was visible";
  EXPECT_FALSE(button.ShowWindow(SW_HIDE));
  EXPECT_FALSE(button.IsWindowVisible());
  button.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  EXPECT_TRUE(button.IsWindowVisible());

  EXPECT_FALSE(button.EnableWindow(false)) << "was enabled";
  EXPECT_TRUE(button.EnableWindow(false));
  EXPECT_TRUE(button.EnableWindow(true));
  EXPECT_THAT(button.m_log, ElementsAre("enable 0", "enable 1")) << "one message per change";
  EXPECT_EQ(button.GetStyle() & WS_DISABLED, 0u);

  EXPECT_FALSE(dialog.ModifyStyle(WS_CAPTION, WS_POPUP)) << "already popup without caption";
  EXPECT_TRUE(dialog.ModifyStyle(WS_SYSMENU, 0));
  EXPECT_EQ(dialog.GetStyle() & WS_SYSMENU, 0u);
  EXPECT_EQ(dialog.GetExStyle() & WS_EX_LAYERED, 0u);
  dialog.ModifyStyleEx(0, WS_EX_LAYERED);
  EXPECT_EQ(dialog.GetExStyle() & WS_EX_LAYERED, WS_EX_LAYERED);
}

TEST_F(DialogTest, PushedSurfaceAndPositionAreReadBack) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const std::shared_ptr<CPixelBuffer> surface = CPixelBuffer::Create(715, 509);
  for (int y = 0; y < surface->Height(); ++y)
    std::fill(surface->Row(y), surface->Row(y) + surface->Width(), 0x80000080u);
  const CPoint destination(40, 60);
  ASSERT_TRUE(dialog.UpdateLayeredWindow(&destination, surface));

  const HeadlessWindowState* state = Headless().State(dialog);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->pushCount, 1);
  EXPECT_EQ(state->presentCount, 1) << "on the screen before the call returned";
  EXPECT_EQ(dialog.GetPresentedFrameCount(), 1);
  EXPECT_EQ(state->surfacePosition, destination);
  ASSERT_NE(state->surface, nullptr);
  EXPECT_EQ(state->surface, surface) << "kept as it was given, not copied";
  EXPECT_EQ(Headless().PushedPixel(dialog, 0, 0), 0x80000080u) << "premultiplied half-transparent blue";
  EXPECT_EQ(Headless().PushedPixel(dialog.m_button, 714, 508), 0x80000080u) << "a control reads its dialog's";
  EXPECT_EQ(Headless().PushedPixel(dialog, 715, 0), 0u);
  CRect window;
  dialog.GetWindowRect(&window);
  EXPECT_EQ(window, CRect(40, 60, 755, 569)) << "the window takes the surface's size";
  EXPECT_FALSE(dialog.UpdateLayeredWindow(nullptr, nullptr));
  EXPECT_FALSE(dialog.m_button.UpdateLayeredWindow(nullptr, state->surface))
      << "child windows have no look of their own";
}

TEST_F(DialogTest, PushedPixelsGiveTheWindowTheirLogicalSize) {
  struct Row {
    int width, height, scale;
    CSize window;
  };
  const Row rows[] = {
      {300, 163, 1, CSize(300, 163)},
      {600, 326, 2, CSize(300, 163)},
      {90, 60, 3, CSize(30, 20)},
  };
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  for (const Row& row : rows) {
    ASSERT_TRUE(dialog.UpdateLayeredWindow(nullptr, CPixelBuffer::Create(row.width, row.height, row.scale)));
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_EQ(window.Size(), row.window) << row.width << " x " << row.height << " at scale " << row.scale;
  }
}

TEST_F(DialogTest, WindowMovedByTheDesktopStaysWhereItWasPut) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  Headless().MoveByWindowManager(dialog.m_button, CPoint(300, 200));
  CRect window;
  dialog.GetWindowRect(&window);
  EXPECT_EQ(window.TopLeft(), CPoint(300, 200));
  CRect button;
  dialog.m_button.GetWindowRect(&button);
  EXPECT_EQ(button.TopLeft(), CPoint(300, 200) + kButtonRect.TopLeft()) << "the controls move with it";

  // Neither the next push at the window's place nor hiding and showing
  // again takes it back.
  ASSERT_TRUE(dialog.UpdateLayeredWindow(nullptr, CPixelBuffer::Create(300, 163)));
  dialog.ShowWindow(SW_HIDE);
  dialog.ShowWindow(SW_SHOW);
  EXPECT_EQ(Headless().State(dialog)->surfacePosition, CPoint(300, 200));
  EXPECT_EQ(Headless().State(dialog)->position, CPoint(300, 200));
}

TEST_F(DialogTest, MessageBoxCaptionDefaultsToTheApplicationName) {
  CWinApp app("Quellor-电脑配置检测器");
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.MessageBox("Unexpected error"), IDOK);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].caption, "Quellor-电脑配置检测器");
  EXPECT_EQ(Headless().MessageBoxes()[0].type, MB_OK);
}

TEST_F(DialogTest, AControlWhoseObjectIsGoneAnswersFromItsClass) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  HWND button = nullptr;
  dialog.GetDlgItem(kDefaultButtonId, &button);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(dialog.GetDlgItem(kDefaultButtonId), nullptr) << "no object is bound to the default button";
  {
    CProbe late;
    ASSERT_TRUE(late.SubclassWindow(button));
    EXPECT_EQ(dialog.GetDlgItem(kDefaultButtonId), &late);
    Headless().Click(dialog, Inside(kDefaultRect));
    EXPECT_THAT(late.m_log, Contains(StartsWith("up ")));
  }
  HWND after = nullptr;
  dialog.GetDlgItem(kDefaultButtonId, &after);
  EXPECT_EQ(after, button) << "the window stays when its object goes";
  EXPECT_EQ(dialog.GetDlgItem(kDefaultButtonId), nullptr);
  Headless().Click(dialog, Inside(kDefaultRect));
  EXPECT_THAT(dialog.m_commands, ElementsAre(kDefaultButtonId, kDefaultButtonId))
      << "the button's class clicks, with its object and without";
}

TEST_F(DialogTest, ATemplateNamingAnUnregisteredControlClassIsNotCreated) {
  static constexpr DialogItemTemplate kItems[] = {
      {1001, DialogItemKind::Control, 10, 10, 20, 20, "", WS_CHILD | WS_VISIBLE, "Quellor.TestControl"},
  };
  static constexpr DialogTemplate kTemplate{600, 100, 60, WS_POPUP, "", "MS Shell Dlg", 8, kItems};
  {
    CDialog dialog(&kTemplate);
    EXPECT_FALSE(dialog.Create());
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(CWindowSystem::Get().WindowCount(), 0u);
  }
  EXPECT_FALSE(RegisterControlClass(""));
  ASSERT_TRUE(RegisterControlClass("Quellor.TestControl"));
  CDialog dialog(&kTemplate);
  ASSERT_TRUE(dialog.Create());
  HWND control = nullptr;
  dialog.GetDlgItem(1001, &control);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->className, "Quellor.TestControl");
  EXPECT_EQ(control->windowClass, WindowClass::Generic);
  EXPECT_EQ(DescribeAccessible(control).role, AccessibleRole::None);
}

}  // namespace
}  // namespace quellor::test
