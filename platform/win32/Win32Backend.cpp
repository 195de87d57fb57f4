#include "platform/win32/Win32Backend.h"

#include "DpiNative.h"
#include "LoopNative.h"
#include "PopupMenuNative.h"
#include "Utf16Native.h"
#include "Win32Clipboard.h"
#include "Win32Shell.h"
#include "Win32TopLevel.h"
#include "platform/WindowSystem.h"
#include "platform/win32/DpiScaling.h"

#include <atomic>
#include <limits>

namespace quellor {

namespace {

// The framework's MB_ and ID values are Windows' own, so they pass through.
static_assert(MB_OKCANCEL == 0x1 && MB_YESNO == 0x4 && MB_ICONERROR == 0x10 && MB_ICONWARNING == 0x30);
static_assert(IDOK == 1 && IDCANCEL == 2 && IDYES == 6 && IDNO == 7);

class CWin32Backend : public IPlatformBackend {
 public:
  CWin32Backend()
      : m_loop([] { CWindowSystem::Get().RunDueTimers(); },
               [this] {
                 m_wakePending.store(false);
                 CWindowSystem::Get().DispatchPosted();
               }) {}

  std::unique_ptr<ITopLevelBackend> CreateTopLevel(HWND window) override {
    return std::make_unique<CWin32TopLevel>(window);
  }

  std::uint64_t Now() const override { return TickCountNative(); }

  void ScheduleTimerWake(std::uint64_t dueTime) override {
    if (dueTime == std::numeric_limits<std::uint64_t>::max()) {
      m_loop.CancelTimer();
      return;
    }
    const std::uint64_t now = Now();
    m_loop.SetTimerAfter(dueTime > now ? dueTime - now : 0);
  }

  // One wake message at a time: DispatchPosted takes every message waiting.
  void WakeForPostedMessages() override {
    if (!m_wakePending.exchange(true)) m_loop.PostWake();
  }
  void WakeFromAnyThread() override { WakeForPostedMessages(); }

  bool RunLoopUntil(const std::function<bool()>& done) override {
    while (!done()) {
      if (!m_loop.WaitAndDispatchOne()) return false;
    }
    return true;
  }

  // In logical pixels at the primary monitor's DPI, where windows open.
  CRect GetWorkArea() const override {
    int left = 0, top = 0, right = 1024, bottom = 768;
    WorkAreaNative(&left, &top, &right, &bottom);
    const int dpi = PrimaryMonitorDpiNative();
    return CRect(LogicalFromDevice(left, dpi), LogicalFromDevice(top, dpi), LogicalFromDevice(right, dpi),
                 LogicalFromDevice(bottom, dpi));
  }

  int DefaultScaleFactor() const override { return ScaleFactorForDpi(PrimaryMonitorDpiNative()); }

  // The edit control's ways: the menu on the release, words to their
  // start, undo; the desktop's double-click settings, in logical pixels.
  DesktopConventions Conventions() const override {
    DesktopConventions conventions;
    conventions.contextMenuOnPress = false;
    conventions.wordMovesToWordEnd = false;
    conventions.textUndo = true;
    conventions.doubleClickMs = DoubleClickTimeNative();
    conventions.doubleClickDistance = LogicalFromDevice(DoubleClickDistanceNative(), PrimaryMonitorDpiNative());
    return conventions;
  }

  int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) override {
    void* ownerWindow = nullptr;
    if (CWindowSystem::Get().IsWindow(owner) && owner->native != nullptr)
      ownerWindow = static_cast<CWin32TopLevel*>(owner->native.get())->NativeHandle();
    return MessageBoxNative(ownerWindow, WideFromUtf8(text), WideFromUtf8(caption), type);
  }

  void OpenUri(std::string_view uri) override { Win32OpenUri(uri); }
  IClipboardService* Clipboard() override { return &m_clipboard; }
  void Beep() override { MessageBeepNative(); }

 private:
  std::atomic<bool> m_wakePending{false};
  CLoopNative m_loop;
  CWin32Clipboard m_clipboard;
};

}  // namespace

std::unique_ptr<IPlatformBackend> CreateWin32Backend() { return std::make_unique<CWin32Backend>(); }

void UseWin32Backend() { CWindowSystem::Get().Install(CreateWin32Backend()); }

}  // namespace quellor
