// The windows as the taskbar's button, Alt+Tab and the system menu handle
// them, under Wine: a system menu on every window and a minimise box on
// those that have no owner, the layered popup's look kept (no caption, no
// frame); minimised and restored where it was, frames pushed meanwhile
// included; closed from the system menu as by Alt+F4.
#include "DesktopProbeNative.h"
#include "WindowProbeNative.h"
#include "platform/Dialog.h"
#include "platform/WindowSystem.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32TopLevel.h"

#include <gtest/gtest.h>

#include <functional>

namespace quellor::test {
namespace {

const DialogItemTemplate kItems[] = {
    {IDOK, DialogItemKind::Button, 10, 30, 40, 14, "OK", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP},
};
const DialogTemplate kTemplate{7005, 100, 60, WS_POPUP, "Taskbar probe", "SimSun", 9, kItems};
const CPoint kOrigin(40, 30);

class CTaskbarDialog : public CDialog {
 public:
  CTaskbarDialog() : CDialog(&kTemplate) {}

  std::function<void(CTaskbarDialog&)> m_onTimer;

  void* Native() const { return static_cast<CWin32TopLevel*>(m_hWnd->native.get())->NativeHandle(); }
  void Show() { ASSERT_TRUE(UpdateLayeredWindow(&kOrigin, CPixelBuffer::Create(123, 77))); }

 protected:
  bool OnInitDialog() override {
    const bool result = CDialog::OnInitDialog();
    Show();
    if (m_onTimer) SetTimer(1, 20);
    return result;
  }
  void OnTimer(UINT_PTR) override {
    KillTimer(1);
    if (m_onTimer) m_onTimer(*this);
  }
};

class Win32TaskbarTest : public ::testing::Test {
 protected:
  void SetUp() override { UseWin32Backend(); }
};

TEST_F(Win32TaskbarTest, WindowsHaveASystemMenuAndUnownedOnesAMinimizeBoxButNoFrame) {
  CTaskbarDialog owner;
  ASSERT_TRUE(owner.Create());
  CTaskbarDialog owned;
  ASSERT_TRUE(owned.Create());
  void* native = owner.Native();
  EXPECT_TRUE(IsLayeredNative(native));
  EXPECT_TRUE(IsPopupNative(native));
  EXPECT_FALSE(HasFrameOrCaptionNative(native));
  EXPECT_TRUE(HasSystemMenuNative(native));
  EXPECT_TRUE(HasMinimizeBoxNative(native));
  EXPECT_TRUE(SystemMenuHasCloseNative(native));
  // The look is the pushed pixels alone: no border widens the window.
  owner.Show();
  int width = 0, height = 0;
  WindowSizeNative(native, &width, &height);
  EXPECT_EQ(width, 123);
  EXPECT_EQ(height, 77);

  // A dialog of another window is minimised with its owner, never alone.
  owned.m_hWnd->native->SetOwner(owner.m_hWnd->native.get());
  EXPECT_TRUE(HasSystemMenuNative(owned.Native()));
  EXPECT_FALSE(HasMinimizeBoxNative(owned.Native()));
  EXPECT_TRUE(SystemMenuHasCloseNative(owned.Native()));
  owned.m_hWnd->native->SetOwner(nullptr);
  EXPECT_TRUE(HasMinimizeBoxNative(owned.Native()));
}

TEST_F(Win32TaskbarTest, TheTaskbarsButtonMinimizesAndRestoresTheWindowWhereItWas) {
  CTaskbarDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.Show();
  void* native = dialog.Native();
  ASSERT_TRUE(IsVisibleNative(native));

  SendSystemCommandNative(native, SystemCommand::Minimize);
  ASSERT_TRUE(IsMinimizedNative(native));
  // The framework still has the window where the player left it, and a
  // frame pushed meanwhile (a caret blinks) neither restores nor moves it.
  CRect rect;
  dialog.GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), kOrigin);
  dialog.Show();
  EXPECT_TRUE(IsMinimizedNative(native));

  SendSystemCommandNative(native, SystemCommand::Restore);
  EXPECT_FALSE(IsMinimizedNative(native));
  EXPECT_TRUE(IsVisibleNative(native));
  int x = 0, y = 0, width = 0, height = 0;
  WindowOriginNative(native, &x, &y);
  WindowSizeNative(native, &width, &height);
  EXPECT_EQ(CPoint(x, y), kOrigin);
  EXPECT_EQ(width, 123);
  EXPECT_EQ(height, 77);
  dialog.GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), kOrigin);
}

// The system menu's "close" (from the taskbar's button or Alt+Space) ends
// a dialog as Alt+F4 does: its Cancel.
TEST_F(Win32TaskbarTest, CloseFromTheSystemMenuEndsTheDialogAsAltF4Does) {
  for (const bool fromMenu : {true, false}) {
    CTaskbarDialog dialog;
    dialog.m_onTimer = [fromMenu](CTaskbarDialog& self) {
      if (fromMenu) {
        SendSystemCommandNative(self.Native(), SystemCommand::Close);
      } else {
        SendAltF4Native(self.Native());
      }
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << (fromMenu ? "system menu" : "Alt+F4");
  }
}

}  // namespace
}  // namespace quellor::test
