// The submit dialog's looks and keys: its summary lines, hidden prompts and
// buttons as it opens, and Enter and Escape reaching nothing.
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

TEST_F(SubmitDialogTest, EnterAndEscapeNeitherSubmitNorCloseNorReachAField) {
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
