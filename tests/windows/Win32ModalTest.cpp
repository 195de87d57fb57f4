#include "WindowProbeNative.h"
#include "platform/Dialog.h"
#include "platform/WindowSystem.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32TopLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace quellor::test {
namespace {

constexpr int kButtonId = 1001;
const DialogItemTemplate kItems[] = {
    {kButtonId, DialogItemKind::Button, 10, 10, 40, 14, "Press", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP},
    {IDOK, DialogItemKind::Button, 10, 30, 40, 14, "OK", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP},
};
const DialogTemplate kTemplate{7003, 100, 60, WS_POPUP, "Modal probe", "SimSun", 9, kItems};

// A dialog that logs its messages and commands and runs what a test gives
// it on its timer and on its way out.
class CScriptedDialog : public CDialog {
 public:
  std::vector<UINT> m_messages;
  std::vector<int> m_commands;
  std::function<void()> m_onTimer;
  std::function<void()> m_onDestroy;

  CScriptedDialog() : CDialog(&kTemplate) {}

  void* Native() const { return static_cast<CWin32TopLevel*>(m_hWnd->native.get())->NativeHandle(); }
  CWin32TopLevel& TopLevel() const { return *static_cast<CWin32TopLevel*>(m_hWnd->native.get()); }
  int Count(UINT message) const { return static_cast<int>(std::count(m_messages.begin(), m_messages.end(), message)); }
  // A control's window (none has an object of its own).
  HWND Item(int id) const {
    HWND window = nullptr;
    GetDlgItem(id, &window);
    return window;
  }
  // A point inside the button, in the dialog's client coordinates.
  CPoint InButton(int id = kButtonId) const { return Item(id)->rect.CenterPoint(); }
  void Show() {
    const CPoint position(20, 20);
    ASSERT_TRUE(UpdateLayeredWindow(&position, CPixelBuffer::Create(m_hWnd->rect.Width(), m_hWnd->rect.Height())));
  }

 protected:
  bool OnInitDialog() override {
    if (m_onTimer) SetTimer(1, 20);
    return CDialog::OnInitDialog();
  }
  void OnTimer(UINT_PTR) override {
    KillTimer(1);
    if (m_onTimer) m_onTimer();
  }
  void OnDestroy() override {
    if (m_onDestroy) m_onDestroy();
  }
  bool OnCommand(int id, UINT code) override {
    if (code == BN_CLICKED) m_commands.push_back(id);
    return CDialog::OnCommand(id, code);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_messages.push_back(message);
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

class Win32ModalTest : public ::testing::Test {
 protected:
  void SetUp() override { UseWin32Backend(); }
};

void Click(void* native, CPoint point) {
  SendLeftButtonNative(native, point.x, point.y, true);
  SendLeftButtonNative(native, point.x, point.y, false);
}

TEST_F(Win32ModalTest, ModalDialogDisablesItsOwnersWindowAndEnablesItBeforeItGoes) {
  CScriptedDialog owner;
  ASSERT_TRUE(owner.Create());
  owner.Show();
  void* ownerNative = owner.Native();
  ASSERT_TRUE(IsEnabledNative(ownerNative));

  CScriptedDialog dialog;
  bool ownerEnabledWhileModal = true;
  bool ownerEnabledAsTheDialogWent = false;
  dialog.m_onTimer = [&] {
    ownerEnabledWhileModal = IsEnabledNative(ownerNative);
    // A click that reaches the disabled owner anyway does nothing.
    Click(ownerNative, owner.InButton());
    dialog.EndDialog(IDOK);
  };
  dialog.m_onDestroy = [&] { ownerEnabledAsTheDialogWent = IsEnabledNative(ownerNative); };
  EXPECT_EQ(dialog.DoModal(), IDOK);

  EXPECT_FALSE(ownerEnabledWhileModal);
  EXPECT_TRUE(ownerEnabledAsTheDialogWent);
  EXPECT_TRUE(IsEnabledNative(ownerNative));
  EXPECT_TRUE(owner.m_commands.empty());
  // And the owner works again.
  Click(ownerNative, owner.InButton());
  EXPECT_EQ(owner.m_commands, std::vector<int>{kButtonId});
}

TEST_F(Win32ModalTest, CaptureTakenByAnotherWindowEndsThePressWithoutAClick) {
  CScriptedDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.Show();
  CScriptedDialog other;
  ASSERT_TRUE(other.Create());
  void* native = dialog.Native();
  const CPoint button = dialog.InButton();

  SendLeftButtonNative(native, button.x, button.y, true);
  ASSERT_EQ(CWindowSystem::Get().Input().Capture(), dialog.Item(kButtonId));
  TakeCaptureNative(other.Native());
  EXPECT_EQ(CWindowSystem::Get().Input().Capture(), nullptr);
  SendLeftButtonNative(native, button.x, button.y, false);
  EXPECT_TRUE(dialog.m_commands.empty());
  ReleaseCaptureNative();

  // Letting go by itself is no loss: the press ends in a click.
  SendLeftButtonNative(native, button.x, button.y, true);
  SendLeftButtonNative(native, button.x, button.y, false);
  EXPECT_EQ(dialog.m_commands, std::vector<int>{kButtonId});
}

TEST_F(Win32ModalTest, ActivationGivesTheFocusBackToTheControlThatHadIt) {
  CScriptedDialog first;
  ASSERT_TRUE(first.Create());
  CScriptedDialog second;
  ASSERT_TRUE(second.Create());
  CWindowSystem& system = CWindowSystem::Get();
  system.SetFocus(first.Item(IDOK));
  SendActivateNative(first.Native(), false);
  system.SetFocus(second.Item(kButtonId));
  SendActivateNative(second.Native(), true);
  EXPECT_EQ(system.Focus(), second.Item(kButtonId));

  SendActivateNative(second.Native(), false);
  SendActivateNative(first.Native(), true);
  EXPECT_EQ(system.Focus(), first.Item(IDOK));
  // Already inside: activation leaves the focus where it is.
  system.SetFocus(first.Item(kButtonId));
  SendActivateNative(first.Native(), true);
  EXPECT_EQ(system.Focus(), first.Item(kButtonId));
}

TEST_F(Win32ModalTest, DpiChangeScalesTheWindowAndItsInput) {
  CScriptedDialog dialog;
  ASSERT_TRUE(dialog.Create());
  void* native = dialog.Native();
  ASSERT_EQ(dialog.TopLevel().Dpi(), 96) << "the test prefix runs at 100 %";
  EXPECT_EQ(dialog.GetScaleFactor(), 1);

  // Each moves the window to device position 300, 200.
  const struct {
    int dpi;
    int scale;
    int deviceWidth;  // of 100 logical pixels
    CPoint logicalPosition;
  } cases[] = {{144, 2, 150, {200, 133}},
               {120, 2, 125, {240, 160}},
               {192, 2, 200, {150, 100}},
               {288, 3, 300, {100, 67}},
               {96, 1, 100, {300, 200}}};
  for (const auto& each : cases) {
    dialog.m_messages.clear();
    SendDpiChangedNative(native, each.dpi, 300, 200);
    EXPECT_EQ(dialog.Count(WM_DPICHANGED), 1) << each.dpi;
    EXPECT_EQ(dialog.GetScaleFactor(), each.scale) << each.dpi;
    CRect rect;
    dialog.GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), each.logicalPosition) << each.dpi;

    // The window composes at its scale; the push gives the device size.
    std::shared_ptr<CPixelBuffer> pixels = CPixelBuffer::Create(100 * each.scale, 60 * each.scale, each.scale);
    for (int y = 0; y < pixels->Height(); ++y)
      for (int x = 0; x < pixels->Width(); ++x) pixels->Row(y)[x] = 0xFF204080u;
    ASSERT_TRUE(dialog.UpdateLayeredWindow(nullptr, pixels));
    int width = 0, height = 0;
    WindowSizeNative(native, &width, &height);
    EXPECT_EQ(width, each.deviceWidth) << each.dpi;
    EXPECT_EQ(height, each.deviceWidth * 60 / 100) << each.dpi;

    // Device input arrives in logical pixels: the button's centre at the
    // device scale lands on the button.
    const CPoint button = dialog.InButton();
    const CPoint device(button.x * each.dpi / 96, button.y * each.dpi / 96);
    const std::size_t before = dialog.m_commands.size();
    Click(native, device);
    EXPECT_EQ(dialog.m_commands.size(), before + 1) << each.dpi;
  }
}

}  // namespace
}  // namespace quellor::test
