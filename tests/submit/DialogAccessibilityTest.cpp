// What a screen reader is told about the submit dialog and the result
// dialogs, whose words are all part of their images: each control's role,
// name, value and visibility, the prompts appearing, and the click action.
#include "platform/Accessibility.h"
#include "platform/WindowSystem.h"
#include "res/ResourceIds.h"
#include "res/Texts.h"
#include "submit/SubmitDialog.h"
#include "submit/SubmitFailDialog.h"
#include "submit/SubmitOKDialog.h"
#include "tests/ui/AccessibleChildren.h"
#include "tests/ui/Composition.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace quellor::test {
namespace {

using ::testing::Contains;
using ::testing::Pair;

class SubmitDialogAccessibilityTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_dialog.m_strCpu = "Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz";
    m_dialog.m_strGpu = "NVIDIA GeForce GTX 1060 6GB";
    m_dialog.m_strMemory = "8G";
    m_dialog.m_strOs = "Debian GNU/Linux 12 (bookworm)";
    ASSERT_TRUE(m_dialog.Create());
  }
  // The privacy note has no object: its window describes itself.
  AccessibleDescription Describe(int id) {
    HWND window = nullptr;
    m_dialog.GetDlgItem(id, &window);
    return DescribeAccessible(window);
  }
  void Press(int id) {
    CRect rect;
    m_dialog.GetDlgItem(id)->GetClientRect(&rect);
    Headless().Click(*m_dialog.GetDlgItem(id), rect.CenterPoint());
  }

  CSubmitDialog m_dialog;
};

std::string Line(const char* caption, const std::string& text) { return caption + std::string("：") + text; }

TEST_F(SubmitDialogAccessibilityTest, ButtonsFieldsLinesAndPromptsAreNamedInReadingOrder) {
  using R = AccessibleRole;
  // As the dialog shows them, top to bottom: the summary lines carry the
  // captions their image shows beside them, each prompt follows its field,
  // and the note at the foot of the image is read last. The browser is not
  // there.
  ExpectAccessibleChildren(m_dialog, {
                                         {IDC_SUBMIT_CLOSE, R::PushButton, texts::kCloseCaption, true},
                                         {IDC_CPU, R::Label, Line("处理器", m_dialog.m_strCpu), true},
                                         {IDC_GPU, R::Label, Line("显卡", m_dialog.m_strGpu), true},
                                         {IDC_MEMORY, R::Label, Line("内存", m_dialog.m_strMemory), true},
                                         {IDC_OS, R::Label, Line("操作系统", m_dialog.m_strOs), true},
                                         {IDC_EMAIL, R::Entry, texts::kEmailLabel, true},
                                         {IDC_EMAIL_TIP, R::Alert, texts::kEmailPrompt, false},
                                         {IDC_PHONE, R::Entry, texts::kPhoneLabel, true},
                                         {IDC_PHONE_TIP, R::Alert, texts::kPhonePrompt, false},
                                         {IDC_SUBMITTING, R::PushButton, texts::kSubmittingCaption, false},
                                         {IDC_SUBMIT, R::PushButton, texts::kSubmitCaption, true},
                                         {IDC_PRIVACY_NOTE, R::Label, texts::kPrivacyNote, true},
                                     });
  for (int id : {IDC_EMAIL, IDC_PHONE}) {
    EXPECT_TRUE(Describe(id).focusable);
    EXPECT_TRUE(Describe(id).editable);
    EXPECT_EQ(Describe(id).value, "");
  }
  EXPECT_FALSE(Describe(IDC_SUBMITTING).focusable) << "a hidden button takes no focus";
  EXPECT_FALSE(Describe(IDC_PRIVACY_NOTE).focusable);
}

TEST(SubmitDialogLinesTest, ALineTheDetectionLeftEmptyIsReadAsNotDetected) {
  UseHeadlessDriver();
  CSubmitDialog dialog;
  dialog.m_strCpu = "Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz";
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(DescribeAccessible(dialog.GetDlgItem(IDC_GPU)->m_hWnd).name, Line("显卡", "（未检测到）"));
  EXPECT_EQ(dialog.GetDlgItem(IDC_GPU)->GetWindowText(), "") << "the screen still shows nothing there";
}

TEST_F(SubmitDialogAccessibilityTest, AFieldsValueIsTheTypedTextWithoutTheCaretMark) {
  Press(IDC_EMAIL);
  Headless().TypeText(m_dialog, "player@qq.com");
  const AccessibleDescription email = Describe(IDC_EMAIL);
  EXPECT_TRUE(email.focused);
  EXPECT_EQ(email.value, "player@qq.com");
  EXPECT_EQ(email.name, texts::kEmailLabel);
  EXPECT_THAT(Headless().State(m_dialog)->accessibleChanges,
              Contains(Pair(m_dialog.GetDlgItem(IDC_EMAIL)->m_hWnd, AccessibleChange::Text)));
}

TEST_F(SubmitDialogAccessibilityTest, APromptAppearsToAssistiveTechnologyWhenItIsShown) {
  Press(IDC_EMAIL);
  Headless().TypeText(m_dialog, "player@qq.com");
  Press(IDC_PHONE);
  Headless().TypeText(m_dialog, "12");
  const std::size_t before = Headless().State(m_dialog)->accessibleChanges.size();
  Press(IDC_SUBMIT);
  EXPECT_TRUE(Describe(IDC_PHONE_TIP).visible);
  EXPECT_FALSE(Describe(IDC_EMAIL_TIP).visible);
  const auto& changes = Headless().State(m_dialog)->accessibleChanges;
  EXPECT_THAT(std::vector(changes.begin() + static_cast<std::ptrdiff_t>(before), changes.end()),
              Contains(Pair(m_dialog.GetDlgItem(IDC_PHONE_TIP)->m_hWnd, AccessibleChange::Visibility)));
}

TEST_F(SubmitDialogAccessibilityTest, TheCloseButtonsClickActionEndsTheDialog) {
  ASSERT_TRUE(AccessibleClick(m_dialog.GetDlgItem(IDC_SUBMIT_CLOSE)->m_hWnd));
  EXPECT_FALSE(m_dialog.IsEnded());
  CWindowSystem::Get().DispatchPosted();
  EXPECT_TRUE(m_dialog.IsEnded());
}

TEST(ResultDialogAccessibilityTest, TheButtonsAndTheDialogCarryTheWordsOfTheirImages) {
  UseHeadlessDriver();
  using R = AccessibleRole;
  {
    CSubmitOKDialog success;
    ASSERT_TRUE(success.Create());
    // The link stands in the text above the confirm button.
    ExpectAccessibleChildren(success, {{IDC_SITE_LINK, R::Link, texts::kSiteLinkCaption, true},
                                       {IDOK, R::PushButton, texts::kConfirmCaption, true}});
    EXPECT_TRUE(DescribeAccessible(success.GetDlgItem(IDC_SITE_LINK)->m_hWnd).focusable);
    EXPECT_EQ(DescribeAccessible(success.m_hWnd).description, texts::kSuccessDescription);
  }
  {
    CSubmitFailDialog failure;
    ASSERT_TRUE(failure.Create());
    ExpectAccessibleChildren(failure, {{IDOK, R::PushButton, texts::kSubmitAgainCaption, true},
                                       {IDCANCEL, R::PushButton, texts::kGiveUpCaption, true}});
    EXPECT_EQ(DescribeAccessible(failure.m_hWnd).description, texts::kFailureDescription)
        << "how the submission ended, which the dialog's image says";
  }
  {
    CSubmitFailDialog unreachable(FailureCause::Unreachable);
    ASSERT_TRUE(unreachable.Create());
    EXPECT_EQ(DescribeAccessible(unreachable.m_hWnd).description, texts::kUnreachableDescription);
  }
}

}  // namespace
}  // namespace quellor::test
