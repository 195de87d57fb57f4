// The submit dialog's looks and keys: its summary lines, hidden prompts and
// buttons as it opens, where the first keys go, the tab order, Enter as the
// submit command and Escape reaching nothing, and the focus ring.
#include "res/ResourceIds.h"
#include "res/Texts.h"
#include "submit/SubmitDialog.h"
#include "tests/ui/Composition.h"
#include "ui/TranslucentEdit.h"
#include "ui/TranslucentText.h"

#include <array>

namespace quellor::test {
namespace {

constexpr std::array<const char*, 4> kLines{"Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz", "NVIDIA GeForce GTX 1060 6GB",
                                            "8G", "Microsoft Windows 10 专业版"};
constexpr std::array<int, 4> kLineIds{IDC_CPU, IDC_GPU, IDC_MEMORY, IDC_OS};

class SubmitDialogTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_dialog.m_strCpu = kLines[0];
    m_dialog.m_strGpu = kLines[1];
    m_dialog.m_strMemory = kLines[2];
    m_dialog.m_strOs = kLines[3];
  }
  template <class TControl>
  TControl& Control(int id) {
    return dynamic_cast<TControl&>(*m_dialog.GetDlgItem(id));
  }
  // Pixels that differ from the background in a text control's first line,
  // as far as a long text runs.
  int Ink(int id) {
    const CRect rect = ControlRect(*m_dialog.GetDlgItem(id));
    return InkOverBackground(Headless(), m_dialog, IDB_SUBMIT_BACKGROUND, CRect(rect.TopLeft(), CSize(300, 16)));
  }

  CSubmitDialog m_dialog;
};

TEST_F(SubmitDialogTest, OpensWithTheFourLinesTheButtonsAndNoPrompt) {
  ASSERT_TRUE(m_dialog.Create());
  int previousTop = -1;
  for (std::size_t i = 0; i < kLines.size(); ++i) {
    SCOPED_TRACE(kLines[i]);
    EXPECT_EQ(Control<CTranslucentText>(kLineIds[i]).GetWindowText(), kLines[i]);
    EXPECT_GT(Ink(kLineIds[i]), 0);
    const int top = ControlRect(Control<CTranslucentText>(kLineIds[i])).top;
    EXPECT_GT(top, previousTop) << "processor at the top, operating system at the bottom";
    previousTop = top;
  }
  for (int tip : {IDC_PHONE_TIP, IDC_EMAIL_TIP}) {
    EXPECT_FALSE(Control<CTranslucentText>(tip).IsVisibleFlag());
    EXPECT_EQ(Ink(tip), 0);
  }
  EXPECT_EQ(Control<CTranslucentText>(IDC_PHONE_TIP).GetWindowText(), texts::kPhonePrompt);
  EXPECT_EQ(Control<CTranslucentText>(IDC_EMAIL_TIP).GetWindowText(), texts::kEmailPrompt);

  const CRect submit = ControlRect(Control<CTranslucentButton>(IDC_SUBMIT));
  EXPECT_EQ(submit.Size(), CSize(213, 41));
  EXPECT_EQ(ControlRect(Control<CTranslucentButton>(IDC_SUBMITTING)), submit) << "the busy button stands in its place";
  EXPECT_FALSE(Control<CTranslucentButton>(IDC_SUBMITTING).IsVisibleFlag());
  const CRect close = ControlRect(Control<CTranslucentButton>(IDC_SUBMIT_CLOSE));
  EXPECT_EQ(close.Size(), CSize(37, 37));
  for (int id : {IDC_SUBMIT, IDC_SUBMITTING, IDC_SUBMIT_CLOSE}) EXPECT_EQ(m_dialog.GetDlgItem(id)->GetWindowText(), "");
  EXPECT_EQ(
      Mismatches(Headless(), m_dialog,
                 CReference({{IDB_SUBMIT_BACKGROUND, 0, 0}, {IDB_SUBMIT_NORMAL, submit.left, submit.top}}), submit),
      0);
  EXPECT_EQ(Mismatches(Headless(), m_dialog,
                       CReference({{IDB_SUBMIT_BACKGROUND, 0, 0}, {IDB_CLOSE_NORMAL, close.left, close.top}}), close),
            0);
  for (int field : {IDC_PHONE, IDC_EMAIL}) EXPECT_EQ(Control<CTranslucentEdit>(field).GetText(), "");
  ExpectOnOpaquePanel(m_dialog, IDB_SUBMIT_BACKGROUND, {IDC_SUBMIT, IDC_SUBMIT_CLOSE, IDC_PHONE, IDC_EMAIL});
}

TEST_F(SubmitDialogTest, EmptyLinesDrawNothing) {
  m_dialog.m_strGpu.clear();
  ASSERT_TRUE(m_dialog.Create());
  EXPECT_EQ(Ink(IDC_GPU), 0);
  EXPECT_GT(Ink(IDC_CPU), 0);
}

TEST_F(SubmitDialogTest, EnterAndEscapeNeitherCloseNorReachAField) {
  Headless().Queue([&] {
    CTranslucentEdit& phone = Control<CTranslucentEdit>(IDC_PHONE);
    Headless().Click(m_dialog, ControlRect(phone).CenterPoint());
    Headless().TypeText(m_dialog, "1");
    Headless().PressKey(m_dialog, VK_RETURN);
    Headless().PressKey(m_dialog, VK_ESCAPE);
    Control<CTranslucentButton>(IDC_SUBMIT).SetFocus();
    Headless().PressKey(m_dialog, VK_RETURN);
    EXPECT_FALSE(m_dialog.IsEnded());
    EXPECT_EQ(phone.GetText(), "1");
    m_dialog.SendMessage(WM_CLOSE);
  });
  EXPECT_EQ(m_dialog.DoModal(), IDCANCEL) << "only the close request ended it";
}

// The first keys as the dialog opens go to the e-mail field: Space ends
// nothing and typing lands in the field.
TEST_F(SubmitDialogTest, TheFirstKeysGoToTheEmailField) {
  Headless().Queue([&] {
    EXPECT_EQ(CWnd::GetFocus(), &Control<CTranslucentEdit>(IDC_EMAIL));
    Headless().PressKey(m_dialog, VK_SPACE);
    EXPECT_FALSE(m_dialog.IsEnded()) << "Space pressed the close button";
    Headless().TypeText(m_dialog, "player");
    EXPECT_NE(Control<CTranslucentEdit>(IDC_EMAIL).GetText().find("player"), std::string::npos);
    m_dialog.SendMessage(WM_CLOSE);
  });
  EXPECT_EQ(m_dialog.DoModal(), IDCANCEL);
}

TEST_F(SubmitDialogTest, TabGoesEmailPhoneSubmitCloseAndRound) {
  ASSERT_TRUE(m_dialog.Create());
  EXPECT_EQ(CWnd::GetFocus(), m_dialog.GetDlgItem(IDC_EMAIL));
  const int forward[] = {IDC_PHONE, IDC_SUBMIT, IDC_SUBMIT_CLOSE, IDC_EMAIL};
  for (int id : forward) {
    Headless().PressKey(m_dialog, VK_TAB);
    EXPECT_EQ(CWnd::GetFocus(), m_dialog.GetDlgItem(id)) << "expected " << id;
  }
  const int backward[] = {IDC_SUBMIT_CLOSE, IDC_SUBMIT, IDC_PHONE, IDC_EMAIL};
  for (int id : backward) {
    Headless().PressKey(m_dialog, VK_TAB, kModifierShift);
    EXPECT_EQ(CWnd::GetFocus(), m_dialog.GetDlgItem(id)) << "expected " << id;
  }
}

// Enter is the submit button's command from a field or the button itself,
// while that button is shown; it never ends the dialog. With both fields
// empty, the command shows both prompts.
TEST_F(SubmitDialogTest, EnterInAFieldPressesSubmitWhileItIsShown) {
  struct Case {
    int focus;
    bool submitShown;
    bool submits;
  };
  const Case cases[] = {
      {IDC_EMAIL, true, true},         {IDC_PHONE, true, true},   {IDC_SUBMIT, true, true},
      {IDC_SUBMIT_CLOSE, true, false}, {IDC_EMAIL, false, false}, {IDC_PHONE, false, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::Message() << "focus " << each.focus << ", submit shown " << each.submitShown);
    CSubmitDialog dialog;
    ASSERT_TRUE(dialog.Create());
    if (!each.submitShown) {
      dynamic_cast<CTranslucentButton&>(*dialog.GetDlgItem(IDC_SUBMIT)).ShowWindow(SW_HIDE);
      dynamic_cast<CTranslucentButton&>(*dialog.GetDlgItem(IDC_SUBMITTING)).ShowWindow(SW_SHOW);
    }
    dialog.GetDlgItem(each.focus)->SetFocus();
    Headless().PressKey(dialog, VK_RETURN);
    for (int tip : {IDC_EMAIL_TIP, IDC_PHONE_TIP}) {
      EXPECT_EQ(dynamic_cast<CTranslucentText&>(*dialog.GetDlgItem(tip)).IsVisibleFlag(), each.submits);
    }
    EXPECT_FALSE(dialog.IsEnded());
  }
}

// The focus ring shows once the keyboard has moved the focus (as desktops
// do: a window used with the mouse shows none), drawn by the focused button
// over its image, and leaves with the focus.
TEST_F(SubmitDialogTest, AButtonReachedByTabShowsAFocusRing) {
  ASSERT_TRUE(m_dialog.Create());
  auto& submit = Control<CTranslucentButton>(IDC_SUBMIT);
  const CRect rect = ControlRect(submit);
  const CReference plain({{IDB_SUBMIT_BACKGROUND, 0, 0}, {IDB_SUBMIT_NORMAL, rect.left, rect.top}});

  submit.SetFocus();
  EXPECT_FALSE(submit.ShowsFocusRing()) << "no ring before the keyboard was used";
  EXPECT_EQ(Mismatches(Headless(), m_dialog, plain, rect), 0);

  Control<CTranslucentEdit>(IDC_PHONE).SetFocus();
  const int pushes = Pushes(m_dialog);
  Headless().PressKey(m_dialog, VK_TAB);
  ASSERT_EQ(CWnd::GetFocus(), &submit);
  EXPECT_TRUE(submit.ShowsFocusRing());
  EXPECT_GT(Pushes(m_dialog), pushes) << "the ring is composed at once";
  EXPECT_GT(Mismatches(Headless(), m_dialog, plain, rect), 0);
  // The ring runs along the button's edge in the skin's cyan: the top
  // middle pixel of the rectangle is mostly that colour.
  const std::uint32_t top = Headless().PushedPixel(m_dialog, rect.CenterPoint().x, rect.top + 1);
  EXPECT_LT((top >> 16) & 0xFF, 0x60u) << std::hex << top;
  EXPECT_GT(top & 0xFF, 0xC0u) << std::hex << top;

  Headless().PressKey(m_dialog, VK_TAB);
  EXPECT_FALSE(submit.ShowsFocusRing());
  EXPECT_EQ(Mismatches(Headless(), m_dialog, plain, rect), 0) << "the ring leaves with the focus";
  EXPECT_TRUE(Control<CTranslucentButton>(IDC_SUBMIT_CLOSE).ShowsFocusRing());
}

TEST_F(SubmitDialogTest, HoverAndPressShowEachButtonsImages) {
  ASSERT_TRUE(m_dialog.Create());
  ExpectHoverAndPressedLooks(Headless(), m_dialog, IDB_SUBMIT_BACKGROUND, IDC_SUBMIT, IDB_SUBMIT_NORMAL,
                             IDB_SUBMIT_HOVER, IDB_SUBMIT_PRESSED);
  ExpectHoverAndPressedLooks(Headless(), m_dialog, IDB_SUBMIT_BACKGROUND, IDC_SUBMIT_CLOSE, IDB_CLOSE_NORMAL,
                             IDB_CLOSE_HOVER, IDB_CLOSE_HOVER);
  // The busy button's pressed image (227 x 33) is drawn into its 213 x 41.
  Control<CTranslucentButton>(IDC_SUBMIT).ShowWindow(SW_HIDE);
  Control<CTranslucentButton>(IDC_SUBMITTING).ShowWindow(SW_SHOW);
  ExpectHoverAndPressedLooks(Headless(), m_dialog, IDB_SUBMIT_BACKGROUND, IDC_SUBMITTING, IDB_BUSY_NORMAL,
                             IDB_BUSY_HOVER, IDB_BUSY_PRESSED);
}

}  // namespace
}  // namespace quellor::test
