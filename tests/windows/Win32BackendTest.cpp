#include "WindowProbeNative.h"
#include "platform/Dialog.h"
#include "platform/WindowSystem.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32TopLevel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace quellor::test {
namespace {

constexpr UINT kFromOtherThread = 0x8001;

const DialogTemplate kProbeTemplate{7001, 100, 60, WS_POPUP, "Probe", "SimSun", 9, {}};

// A dialog that logs the messages it gets.
class CLoggingDialog : public CDialog {
 public:
  struct Entry {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Entry> m_log;

  CLoggingDialog() : CDialog(&kProbeTemplate) {}

  int Count(UINT message) const {
    int count = 0;
    for (const Entry& entry : m_log) count += entry.message == message ? 1 : 0;
    return count;
  }

  void* Native() const { return static_cast<CWin32TopLevel*>(m_hWnd->native.get())->NativeHandle(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_log.push_back({message, wParam, lParam});
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

class Win32BackendTest : public ::testing::Test {
 protected:
  void SetUp() override { UseWin32Backend(); }
};

// Ends a loop that would otherwise wait for ever: after a generous time it
// wakes the window thread's GetMessageW, and the loop's condition sees
// TimedOut(). A loop that works never meets it.
class CHangGuard {
 public:
  CHangGuard() : m_thread(CurrentThreadNative()) {
    m_guard = std::thread([this] {
      std::unique_lock lock(m_lock);
      if (!m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_finished; })) {
        m_timedOut = true;
        WakeThreadNative(m_thread);
      }
    });
  }
  ~CHangGuard() {
    {
      std::lock_guard lock(m_lock);
      m_finished = true;
    }
    m_done.notify_all();
    m_guard.join();
  }
  bool TimedOut() const { return m_timedOut; }

 private:
  std::uint32_t m_thread;
  std::mutex m_lock;
  std::condition_variable m_done;
  bool m_finished = false;
  std::atomic<bool> m_timedOut{false};
  std::thread m_guard;
};

TEST_F(Win32BackendTest, LoopRunsTimersAndWakesForAPostFromAnotherThread) {
  CLoggingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  CWindowSystem& system = CWindowSystem::Get();
  dialog.SetTimer(1, 20);
  // The second tick starts a thread that posts while the loop waits in
  // GetMessageW with no timer left: only its wake can end the loop.
  std::thread poster;
  CHangGuard guard;
  const bool ran = system.Backend().RunLoopUntil([&] {
    if (dialog.Count(WM_TIMER) == 2 && !poster.joinable()) {
      dialog.KillTimer(1);
      HWND window = dialog.m_hWnd;
      poster = std::thread([window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CWindowSystem::Get().PostFromAnyThread(window, kFromOtherThread, 42, 0);
      });
    }
    return dialog.Count(kFromOtherThread) == 1 || guard.TimedOut();
  });
  if (poster.joinable()) poster.join();
  EXPECT_TRUE(ran);
  ASSERT_FALSE(guard.TimedOut());
  EXPECT_EQ(dialog.Count(WM_TIMER), 2);
  ASSERT_EQ(dialog.m_log.back().message, kFromOtherThread);
  EXPECT_EQ(dialog.m_log.back().wParam, 42u);
}

TEST_F(Win32BackendTest, PostOnTheWindowThreadRunsOnTheNextTurnOfTheLoop) {
  CLoggingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.PostMessage(kFromOtherThread, 1, 0);
  dialog.PostMessage(kFromOtherThread, 2, 0);
  EXPECT_EQ(dialog.Count(kFromOtherThread), 0);
  CHangGuard guard;
  EXPECT_TRUE(CWindowSystem::Get().Backend().RunLoopUntil(
      [&] { return dialog.Count(kFromOtherThread) == 2 || guard.TimedOut(); }));
  EXPECT_FALSE(guard.TimedOut());
}

TEST_F(Win32BackendTest, PushedBufferMakesALayeredPopupOfItsSize) {
  CLoggingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  void* native = dialog.Native();
  ASSERT_NE(native, nullptr);
  EXPECT_TRUE(IsLayeredNative(native));
  EXPECT_TRUE(IsPopupNative(native));
  // Nothing on the screen before the first frame.
  EXPECT_FALSE(IsVisibleNative(native));
  EXPECT_EQ(dialog.GetPresentedFrameCount(), 0);

  std::shared_ptr<CPixelBuffer> pixels = CPixelBuffer::Create(123, 77);
  ASSERT_NE(pixels, nullptr);
  for (int y = 0; y < pixels->Height(); ++y)
    for (int x = 0; x < pixels->Width(); ++x) pixels->Row(y)[x] = x < 60 ? 0xFF336699u : 0x80000000u;
  const CPoint position(40, 30);
  ASSERT_TRUE(dialog.UpdateLayeredWindow(&position, pixels));

  EXPECT_EQ(dialog.GetPresentedFrameCount(), 1);
  EXPECT_TRUE(IsVisibleNative(native));
  int width = 0, height = 0;
  WindowSizeNative(native, &width, &height);
  EXPECT_EQ(width, pixels->LogicalWidth());
  EXPECT_EQ(height, pixels->LogicalHeight());
}

// A push of part of the window gives Windows the same pixels as a push of
// the whole composition with that part in it: at 100 %, and at fractional
// DPIs, where the part is resampled again from the composition.
TEST_F(Win32BackendTest, APushOfAPartShowsWhatAPushOfTheWholeWould) {
  const auto composition = [](int scale, bool patched) {
    std::shared_ptr<CPixelBuffer> pixels = CPixelBuffer::Create(90 * scale, 50 * scale, scale);
    for (int y = 0; y < pixels->Height(); ++y)
      for (int x = 0; x < pixels->Width(); ++x) {
        const bool inPart = x >= 31 * scale && x < 34 * scale && y >= 12 * scale && y < 30 * scale;
        pixels->Row(y)[x] = patched && inPart ? 0xFFFFFFFFu : 0xFF000000u | (x * 5 % 256) << 16 | (y * 7 % 256);
      }
    return pixels;
  };
  const CRect part(31, 12, 34, 30);
  for (const int dpi : {96, 144, 120, 192}) {
    SCOPED_TRACE(dpi);
    CLoggingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    auto* top = static_cast<CWin32TopLevel*>(dialog.m_hWnd->native.get());
    if (dpi != 96) SendDpiChangedNative(dialog.Native(), dpi, 40, 30);
    const int scale = dialog.GetScaleFactor();
    ASSERT_TRUE(dialog.UpdateLayeredWindow(nullptr, composition(scale, false)));
    std::shared_ptr<CPixelBuffer> patch = CPixelBuffer::Create(part.Width() * scale, part.Height() * scale, scale);
    for (int y = 0; y < patch->Height(); ++y)
      for (int x = 0; x < patch->Width(); ++x) patch->Row(y)[x] = 0xFFFFFFFFu;
    const int frames = dialog.GetPresentedFrameCount();
    ASSERT_TRUE(dialog.UpdateLayeredWindowArea(patch, part));
    // Twice: the second part goes over the first.
    ASSERT_TRUE(dialog.UpdateLayeredWindowArea(patch, part));
    EXPECT_EQ(dialog.GetPresentedFrameCount(), frames + 2);
    int width = 0, height = 0;
    const unsigned char* shown = top->ShownPixels(&width, &height);
    ASSERT_NE(shown, nullptr);
    const std::vector<unsigned char> partial(shown, shown + static_cast<std::size_t>(width) * height * 4);

    ASSERT_TRUE(dialog.UpdateLayeredWindow(nullptr, composition(scale, true)));
    shown = top->ShownPixels(&width, &height);
    EXPECT_EQ(partial, std::vector<unsigned char>(shown, shown + static_cast<std::size_t>(width) * height * 4));
    // Nothing outside the window; nothing of another scale.
    EXPECT_FALSE(dialog.UpdateLayeredWindowArea(patch, CRect(88, 40, 91, 58)));
    EXPECT_FALSE(
        dialog.UpdateLayeredWindowArea(CPixelBuffer::Create(3 * (scale + 1), 18 * (scale + 1), scale + 1), part));
  }
}

TEST_F(Win32BackendTest, OwnedDialogHasItsOwnersWindowAsOwner) {
  CLoggingDialog owner;
  ASSERT_TRUE(owner.Create());
  CLoggingDialog owned;
  ASSERT_TRUE(owned.Create());
  ASSERT_NE(owner.Native(), nullptr);
  ASSERT_NE(owned.Native(), nullptr);
  owned.m_hWnd->native->SetOwner(owner.m_hWnd->native.get());
  EXPECT_EQ(OwnerNative(owned.Native()), owner.Native());
  owned.m_hWnd->native->SetOwner(nullptr);
  EXPECT_EQ(OwnerNative(owned.Native()), nullptr);
}

TEST_F(Win32BackendTest, WindowsInputReachesTheWindowAsTheFrameworksMessages) {
  CLoggingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const CPoint position(0, 0);
  ASSERT_TRUE(dialog.UpdateLayeredWindow(&position, CPixelBuffer::Create(100, 50)));
  void* native = dialog.Native();
  ASSERT_NE(native, nullptr);

  dialog.m_log.clear();
  SendLeftButtonNative(native, 12, 34, true);
  SendLeftButtonNative(native, 12, 34, false);
  ASSERT_EQ(dialog.Count(WM_LBUTTONDOWN), 1);
  ASSERT_EQ(dialog.Count(WM_LBUTTONUP), 1);
  for (const auto& entry : dialog.m_log) {
    if (entry.message != WM_LBUTTONDOWN) continue;
    EXPECT_EQ(entry.lParam, static_cast<LPARAM>(12 | (34 << 16)));
  }

  // Characters: a Chinese one as the input method gives it, one outside
  // the BMP as a surrogate pair; control characters come with their keys.
  dialog.m_log.clear();
  SendCharacterNative(native, L'\u7535');
  SendCharacterNative(native, static_cast<wchar_t>(0xD83D));
  SendCharacterNative(native, static_cast<wchar_t>(0xDE00));
  SendCharacterNative(native, L'\b');
  std::vector<WPARAM> characters;
  for (const auto& entry : dialog.m_log)
    if (entry.message == WM_CHAR) characters.push_back(entry.wParam);
  EXPECT_EQ(characters, (std::vector<WPARAM>{0x7535, 0x1F600}));

  // A key the framework does not name arrives as VK_UNKNOWN.
  dialog.m_log.clear();
  SendKeyNative(native, 'Q', true);
  SendKeyNative(native, 'Q', false);
  SendKeyNative(native, 0x5B, true);  // the Windows logo key
  std::vector<std::pair<UINT, WPARAM>> keys;
  for (const auto& entry : dialog.m_log)
    if (entry.message == WM_KEYDOWN || entry.message == WM_KEYUP) keys.emplace_back(entry.message, entry.wParam);
  EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'Q'}, {WM_KEYUP, 'Q'}, {WM_KEYDOWN, VK_UNKNOWN}}));

  dialog.m_log.clear();
  SendCloseNative(native);
  EXPECT_EQ(dialog.Count(WM_CLOSE), 1);
}

TEST_F(Win32BackendTest, IconsFromTheListAndAMoveByTheDesktop) {
  CLoggingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const CPoint position(10, 20);
  ASSERT_TRUE(dialog.UpdateLayeredWindow(&position, CPixelBuffer::Create(64, 48)));
  void* native = dialog.Native();
  ASSERT_NE(native, nullptr);

  EXPECT_FALSE(HasIconNative(native, true));
  std::vector<PixelBufferRef> icons;
  for (const int size : {16, 32, 48}) {
    std::shared_ptr<CPixelBuffer> icon = CPixelBuffer::Create(size, size);
    ASSERT_NE(icon, nullptr);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) icon->Row(y)[x] = 0x80402010u;
    icons.push_back(icon);
  }
  dialog.SetIconList(icons);
  EXPECT_TRUE(HasIconNative(native, true));
  EXPECT_TRUE(HasIconNative(native, false));
  dialog.SetIcon(nullptr, true);
  EXPECT_FALSE(HasIconNative(native, true));

  // The record follows, so the next push keeps the window where it is.
  MoveWindowNative(native, 150, 90);
  CRect rect;
  dialog.GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(150, 90, 214, 138));
}

TEST(Win32VirtualKeyTest, KeysTheFrameworkKnowsKeepTheirCodeOthersAreUnknown) {
  const struct {
    unsigned windows;
    UINT framework;
  } cases[] = {
      {0x08, VK_BACK},    {0x0D, VK_RETURN},  {0x1B, VK_ESCAPE},  {0x25, VK_LEFT},    {0x2E, VK_DELETE},
      {0x70, VK_F1},      {0x7B, VK_F1 + 11}, {'A', 'A'},         {'Z', 'Z'},         {'0', '0'},
      {0x7C, VK_UNKNOWN}, {0x5B, VK_UNKNOWN}, {0xBA, VK_UNKNOWN}, {0x60, VK_UNKNOWN}, {0x5D, VK_APPS},
  };
  for (const auto& each : cases) EXPECT_EQ(VirtualKeyFromWin32(each.windows), each.framework) << each.windows;
}

}  // namespace
}  // namespace quellor::test
