#pragma once

#include "platform/Backend.h"
#include "platform/headless/HeadlessFdWatches.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quellor {

// What the headless twin remembers of a top-level window: everything a test
// wants to read back instead of looking at a screen.
struct HeadlessWindowState {
  bool visible = false;
  bool modal = false;
  bool enabled = true;  // SetEnabled: takes input
  CPoint position;
  std::string title;
  bool hasBigIcon = false;
  bool hasSmallIcon = false;
  std::vector<int> iconListSizes;  // widths of SetIconList's images, in order
  HWND owner = nullptr;            // the top-level it is kept above
  PixelBufferRef surface;          // the last pushed pixels
  CPoint surfacePosition;          // where it was pushed
  int pushCount = 0;
  // Of those, the pushes of a part of the window (PushSurfaceArea), and the
  // part the last one replaced.
  int areaPushCount = 0;
  CRect lastArea;
  // Pushes that did not promise the last push's outline (a window system
  // would rebuild the window's shape for each).
  int outlineCount = 0;
  // Pushes that were also put on the (imagined) screen: a push the caller
  // did not present stays behind this count.
  int presentCount = 0;
  CursorShape cursor = CursorShape::Arrow;
  int moveDragCount = 0;
  // Whether a window of it holds the pointer (SetPointerCapture).
  bool pointerCaptured = false;
  // The focused text field's caret and purpose; none while no field of the
  // window has the focus. textInputStarts counts how often that began.
  std::optional<TextInputState> textInput;
  int textInputStarts = 0;
  // What the framework told assistive technology, in order.
  std::vector<std::pair<HWND, AccessibleChange>> accessibleChanges;
  // Whether it is the desktop's active window (CHeadlessDriver::SetActive).
  bool active = true;
  // The context menu on show (TrackPopupMenu), until a command is chosen
  // or it is dismissed; menusShown counts them all.
  struct Menu {
    HWND owner = nullptr;
    CPoint client;  // in the top-level window's client coordinates
    std::vector<PopupMenuItem> items;
  };
  std::optional<Menu> menu;
  int menusShown = 0;
};

// The desktop's selections without a desktop: tests fill them and read what
// the program put there. Requests are answered at once.
class CHeadlessClipboard : public IClipboardService {
 public:
  bool HasPrimarySelection() const override { return m_hasPrimary; }
  void SetText(ClipboardSelection selection, std::string_view utf8) override { m_texts[selection] = std::string(utf8); }
  void RequestText(ClipboardSelection selection,
                   std::function<void(std::optional<std::string> utf8)> receive) override {
    auto found = m_texts.find(selection);
    receive(found != m_texts.end() ? std::optional<std::string>(found->second) : std::nullopt);
  }

  // What the selection holds (nothing: no text offered).
  std::optional<std::string> Text(ClipboardSelection selection) const {
    auto found = m_texts.find(selection);
    return found != m_texts.end() ? std::optional<std::string>(found->second) : std::nullopt;
  }
  void Clear() { m_texts.clear(); }
  // A desktop without a primary selection (Windows).
  void SetHasPrimarySelection(bool has) { m_hasPrimary = has; }

 private:
  std::map<ClipboardSelection, std::string> m_texts;
  bool m_hasPrimary = true;
};

// The framework without a display: top-level windows that record what they
// are given instead of showing it, a virtual clock that stands still until
// someone moves it, and loops that never wait for input. A loop with no
// messages, no work of other threads, no idle step and no ready descriptor
// gives up (RunLoopUntil returns false, DoModal -1) rather than hang, and
// counts a stall. Tests drive it through CHeadlessDriver
// (HeadlessDriver.h); a program run headless just starts and ends.
class CHeadlessBackend : public IPlatformBackend, public IFdWatchService {
 public:
  CHeadlessBackend();
  ~CHeadlessBackend() override;

  // IPlatformBackend.
  std::unique_ptr<ITopLevelBackend> CreateTopLevel(HWND window) override;
  std::uint64_t Now() const override { return m_now; }
  void ScheduleTimerWake(std::uint64_t) override {}
  void WakeForPostedMessages() override {}
  // Loops wait for other threads themselves (CWindowSystem::WaitForOtherThreads).
  void WakeFromAnyThread() override {}
  bool RunLoopUntil(const std::function<bool()>& done) override;
  int DefaultScaleFactor() const override { return m_scale; }
  DesktopConventions Conventions() const override { return m_conventions; }
  // Tests of either platform's behaviour set its conventions.
  void SetConventions(const DesktopConventions& conventions) { m_conventions = conventions; }
  CRect GetWorkArea() const override { return m_workArea; }
  // The idle handler's answer, else IDOK (IDYES for MB_YESNO).
  int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) override;
  static int DefaultAnswer(UINT type) { return (type & 0xF) == MB_YESNO ? IDYES : IDOK; }
  // Recorded, never opened.
  void OpenUri(std::string_view uri) override { m_openedUris.emplace_back(uri); }
  IClipboardService* Clipboard() override { return &m_clipboard; }
  void Beep() override { ++m_beeps; }
  // Watched descriptors are served by loops that have nothing else to do,
  // without waiting.
  FdWatchId AddFdWatch(int fd, std::function<void()> ready) override {
    return m_fdWatches.AddFdWatch(fd, std::move(ready));
  }
  void RemoveFdWatch(FdWatchId id) override { m_fdWatches.RemoveFdWatch(id); }
  CHeadlessFdWatches& FdWatches() { return m_fdWatches; }

  // The virtual clock; it never goes back.
  void SetNow(std::uint64_t now) { m_now = std::max(m_now, now); }
  // What the display is like for every window (device pixels per logical
  // pixel, a compositor); whoever changes it tells the windows.
  void SetScaleFactor(int scale) { m_scale = scale; }
  int GetScaleFactor() const { return m_scale; }
  void SetComposited(bool composited) { m_composited = composited; }
  bool IsComposited() const { return m_composited; }
  void SetWorkArea(const CRect& workArea) { m_workArea = workArea; }
  // Run by a loop that has nothing else to do, before it gives up; returns
  // whether it did something.
  void SetIdleStep(std::function<bool()> step) { m_idleStep = std::move(step); }
  // Answers message boxes in place of the default.
  void SetMessageBoxHandler(std::function<int(HWND, std::string_view, std::string_view, UINT)> handler) {
    m_messageBoxHandler = std::move(handler);
  }

  // What a top-level window was given (nullptr for other windows).
  const HeadlessWindowState* WindowState(HWND topLevel) const;
  HeadlessWindowState* WindowState(HWND topLevel);
  std::vector<HWND> TopLevels() const;
  // Visible top-level windows, the one shown last at the end.
  const std::vector<HWND>& ShowOrder() const { return m_showOrder; }
  int Stalls() const { return m_stalls; }
  // The fewest of the program's top-level windows on the (imagined) screen,
  // shown with a frame presented, since the last reset: 0 when for a moment
  // the screen showed none of them.
  int FewestOnScreen() const { return m_fewestOnScreen; }
  void ResetFewestOnScreen() { m_fewestOnScreen = OnScreen(); }
  // Every URI handed to the desktop's default handler, in order.
  const std::vector<std::string>& OpenedUris() const { return m_openedUris; }
  CHeadlessClipboard& ClipboardFake() { return m_clipboard; }
  int Beeps() const { return m_beeps; }

 private:
  friend class CHeadlessTopLevel;

  int OnScreen() const;
  void NoteScreen() { m_fewestOnScreen = std::min(m_fewestOnScreen, OnScreen()); }

  std::uint64_t m_now = 1;
  int m_scale = 1;
  bool m_composited = true;
  DesktopConventions m_conventions;
  CRect m_workArea{0, 0, 1920, 1040};
  std::map<HWND, HeadlessWindowState*> m_windows;
  std::vector<HWND> m_showOrder;
  std::function<bool()> m_idleStep;
  std::function<int(HWND, std::string_view, std::string_view, UINT)> m_messageBoxHandler;
  int m_stalls = 0;
  int m_fewestOnScreen = 0;
  std::vector<std::string> m_openedUris;
  CHeadlessClipboard m_clipboard;
  int m_beeps = 0;
  CHeadlessFdWatches m_fdWatches;
};

// Installs a fresh headless backend (no window may exist) and returns it.
CHeadlessBackend& UseHeadlessBackend();

}  // namespace quellor
