// The input method beside the kit's text field on the Win32 backend, under
// Wine, as far as Wine shows it: no input context while the field has the
// focus (a Chinese input method's mode cannot turn typed keys into a
// composition), the window's default one back when it leaves; a context
// that stays anyway gets its composition window at the caret, and its
// pre-edit reaches the field as on Linux. How a real Chinese input method
// behaves needs a real Windows (README).
#include "DesktopProbeNative.h"
#include "WindowProbeNative.h"
#include "platform/Dialog.h"
#include "platform/WindowSystem.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32TopLevel.h"
#include "ui/TranslucentEdit.h"

#include <gtest/gtest.h>

namespace quellor::test {
namespace {

constexpr int kFieldId = 1019;
const DialogItemTemplate kItems[] = {
    {kFieldId, DialogItemKind::Edit, 10, 10, 120, 12, "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL},
    {IDOK, DialogItemKind::Button, 10, 30, 40, 14, "OK", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP},
};
const DialogTemplate kTemplate{7006, 160, 60, WS_POPUP, "Input method probe", "SimSun", 9, kItems};

class CFieldDialog : public CDialog {
 public:
  CFieldDialog() : CDialog(&kTemplate) {}

  CTranslucentEdit m_field;

  void* Native() const { return static_cast<CWin32TopLevel*>(m_hWnd->native.get())->NativeHandle(); }
  CRect FieldRect() const { return m_field.m_hWnd->rect; }
  // The focus to the OK button, which has no object of its own.
  void FocusOk() {
    HWND ok = nullptr;
    GetDlgItem(IDOK, &ok);
    CWindowSystem::Get().SetFocus(ok);
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kFieldId, m_field); }
};

class Win32InputMethodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseWin32Backend();
    ASSERT_TRUE(m_dialog.Create());
    const CPoint origin(50, 40);
    ASSERT_TRUE(m_dialog.UpdateLayeredWindow(&origin, CPixelBuffer::Create(320, 120)));
    m_native = m_dialog.Native();
    m_dialog.FocusOk();
    if (!HasInputContextNative(m_native))
      GTEST_SKIP() << "no input method here: Wine's null display driver has none (windows_input_method runs these "
                      "cases on the display)";
  }

  CFieldDialog m_dialog;
  void* m_native = nullptr;
};

TEST_F(Win32InputMethodTest, TheFieldHasNoInputContextWhileItHasTheFocus) {
  m_dialog.m_field.SetFocus();
  EXPECT_FALSE(HasInputContextNative(m_native));
  // Typing moves the caret; the field keeps the keys to itself.
  SendCharacterNative(m_native, L'a');
  EXPECT_FALSE(HasInputContextNative(m_native));
  EXPECT_EQ(m_dialog.m_field.GetText(), "a");
  m_dialog.FocusOk();
  EXPECT_TRUE(HasInputContextNative(m_native));
  m_dialog.m_field.SetFocus();
  EXPECT_FALSE(HasInputContextNative(m_native));
}

// The player's input method switched on for the field all the same: its
// composition window follows the caret, its pre-edit shows in the field
// until it is committed or ends.
TEST_F(Win32InputMethodTest, AContextThatStaysFollowsTheCaretAndShowsItsPreEditInTheField) {
  m_dialog.m_field.SetFocus();
  void* context = AssociateOwnInputContextNative(m_native);
  ASSERT_NE(context, nullptr);
  SendCharacterNative(m_native, L'a');
  int x = 0, y = 0;
  ASSERT_TRUE(CompositionWindowNative(context, &x, &y));
  const CRect field = m_dialog.FieldRect();
  EXPECT_GE(x, field.left);
  EXPECT_LT(x, field.right);
  EXPECT_GE(y, field.top);
  EXPECT_LT(y, field.bottom);
  for (const wchar_t c : std::wstring(L"bcd")) SendCharacterNative(m_native, c);
  int later = 0;
  ASSERT_TRUE(CompositionWindowNative(context, &later, &y));
  EXPECT_GT(later, x);

  SendStartCompositionNative(m_native);
  ASSERT_TRUE(SetCompositionTextNative(context, L"zhong"));
  SendCompositionChangedNative(m_native, false);
  EXPECT_EQ(m_dialog.m_field.GetComposition().text, "zhong");
  EXPECT_EQ(m_dialog.m_field.GetText(), "abcd");
  SendCompositionChangedNative(m_native, true);
  EXPECT_EQ(m_dialog.m_field.GetComposition().text, "");
  SendEndCompositionNative(m_native);
  EXPECT_EQ(m_dialog.m_field.GetComposition().text, "");

  m_dialog.FocusOk();
  ReleaseOwnInputContextNative(context);
}

}  // namespace
}  // namespace quellor::test
