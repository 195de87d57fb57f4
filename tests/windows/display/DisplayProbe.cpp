// A program on the framework's Windows entry for the tests on a real X
// display under Wine (display_test.sh, display_dpi_test.sh), with the
// program's resources and manifest (per-monitor DPI aware): plain windows that push solid and
// translucent pixels, with logging children. It prints one line per event
// it sees, flushed at once, for the script to wait on.
//
// Sizes and places are logical pixels (device ones at 100 %).
//   "Quellor probe back"   400x300 at 0,0, opaque blue, logs its presses
//   "Quellor probe front"  owned by the back window, 240x140 at 100,80: x < 120 opaque red, x < 180
//                          green at alpha 128, beyond that alpha 0. Its
//                          buttons A (10,10 100x50) and B (10,75 100x50)
//                          log moves, hover, leave, presses, releases, keys
//                          and characters, double and triple clicks, the
//                          right button and text dropped on them; Ctrl+V
//                          pastes the clipboard's text into the log. Their
//                          context menu (the system's) has 复制(C) and
//                          粘贴(P), whose command they log. The front
//                          window logs its activation. A press on its body
//                          starts a move drag; a click on B opens the modal
//                          dialog; the character s starts twelve frames that
//                          take longer than their timer's period, and work on
//                          a thread of its own whose end is posted.
//   "Quellor probe modal"  120x80 at 550,100, opaque yellow, owned by the
//                          front window; its OK button (10,10 100x60) ends it.
// A "p" typed to the front window pushes a white part (111,21 20x40, across
// the colour edge) alone and logs "part pushed" (or "part refused"); an "f"
// pushes the whole window with that part white and logs "whole pushed".
#include "platform/Dialog.h"
#include "platform/WinApp.h"
#include "platform/WindowSystem.h"
#include "platform/WorkerThread.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace quellor;

constexpr int kButtonA = 1001;
constexpr int kButtonB = 1002;
constexpr UINT kCharacterPaste = 0x16;  // Ctrl+V
constexpr UINT_PTR kFrameTimer = 1111;
constexpr UINT kWorkDone = WM_USER + 1;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;

void Log(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::printf("\n");
  std::fflush(stdout);
}

// The window's look at its scale, as the kit composes it: `pixel` gives
// the colour of each logical column.
std::shared_ptr<CPixelBuffer> Solid(const CWnd& window, int width, int height, std::uint32_t (*pixel)(int x)) {
  const int scale = window.GetScaleFactor();
  std::shared_ptr<CPixelBuffer> buffer = CPixelBuffer::Create(width * scale, height * scale, scale);
  for (int y = 0; y < height * scale; ++y)
    for (int x = 0; x < width * scale; ++x) buffer->Row(y)[x] = pixel(x / scale);
  return buffer;
}

// A child that says what reaches it.
class CLoggedChild : public CWnd {
 public:
  explicit CLoggedChild(const char* name) : m_name(name) {}

 protected:
  void OnMouseMove(UINT flags, CPoint point) override {
    Log("%s move %d %d", m_name, point.x, point.y);
    if (!m_tracking) {
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 100};
      m_tracking = TrackMouseEvent(&track);
    }
    CWnd::OnMouseMove(flags, point);
  }
  void OnMouseHover(UINT, CPoint) override { Log("%s hover", m_name); }
  void OnMouseLeave() override {
    m_tracking = false;
    Log("%s leave", m_name);
  }
  void OnLButtonDown(UINT flags, CPoint point) override {
    Log("%s down %d %d", m_name, point.x, point.y);
    CWnd::OnLButtonDown(flags, point);
  }
  void OnLButtonUp(UINT flags, CPoint point) override {
    Log("%s up %d %d", m_name, point.x, point.y);
    CWnd::OnLButtonUp(flags, point);
  }
  void OnLButtonDblClk(UINT, CPoint point) override { Log("%s double %d %d", m_name, point.x, point.y); }
  void OnLButtonTripleClk(UINT, CPoint point) override { Log("%s triple %d %d", m_name, point.x, point.y); }
  void OnRButtonDown(UINT flags, CPoint point) override {
    Log("%s right down %d %d", m_name, point.x, point.y);
    CWnd::OnRButtonDown(flags, point);
  }
  void OnRButtonUp(UINT flags, CPoint point) override {
    Log("%s right up %d %d", m_name, point.x, point.y);
    CWnd::OnRButtonUp(flags, point);
  }
  void OnContextMenu(CWnd*, CPoint screen) override {
    Log("%s menu %d %d", m_name, screen.x, screen.y);
    const PopupMenuItem items[] = {{kCommandCopy, "复制(&C)", true}, {}, {kCommandPaste, "粘贴(&P)", true}};
    if (screen == CPoint(-1, -1)) ClientToScreen(&(screen = CPoint(10, 10)));
    TrackPopupMenu(items, screen, *this);
  }
  bool OnCommand(int id, UINT code) override {
    Log("%s command %d", m_name, id);
    return CWnd::OnCommand(id, code);
  }
  bool OnDropText(CPoint point, const std::string& text) override {
    Log("%s drop %d %d %s", m_name, point.x, point.y, text.c_str());
    return true;
  }
  void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override {
    Log("%s key %u", m_name, key);
    CWnd::OnKeyDown(key, repeatCount, flags);
  }
  void OnChar(UINT character, UINT repeatCount, UINT flags) override {
    if (character == kCharacterPaste) {
      IClipboardService* clipboard = CWindowSystem::Get().Backend().Clipboard();
      if (clipboard == nullptr) return;
      const char* name = m_name;
      clipboard->RequestText(ClipboardSelection::Clipboard, [name](std::optional<std::string> text) {
        Log("%s paste %s", name, text ? text->c_str() : "(none)");
      });
      return;
    }
    Log("%s char %u", m_name, character);
    if (m_onCharacter) m_onCharacter(character);
    CWnd::OnChar(character, repeatCount, flags);
  }

 public:
  std::function<void(UINT)> m_onCharacter;

 private:
  const char* m_name;
  bool m_tracking = false;
};

const DialogItemTemplate kOkItem[] = {
    {IDOK, DialogItemKind::Button, 0, 0, 10, 10, "OK", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP}};
const DialogTemplate kModalTemplate{7101, 80, 50, WS_POPUP, "Quellor probe modal", "SimSun", 9, kOkItem};

class CModalDialog : public CDialog {
 public:
  CModalDialog() : CDialog(&kModalTemplate) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDOK, m_ok); }
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    m_ok.MoveWindow(10, 10, 100, 60);
    const CPoint position(550, 100);
    UpdateLayeredWindow(&position, Solid(*this, 120, 80, [](int) -> std::uint32_t { return 0xFFFFFF00u; }));
    Log("modal open");
    return true;
  }

 private:
  CWnd m_ok;
};

const DialogItemTemplate kFrontItems[] = {
    {kButtonA, DialogItemKind::Button, 0, 0, 10, 10, "A", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP},
    {kButtonB, DialogItemKind::Button, 0, 0, 10, 10, "B", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP},
};
const DialogTemplate kFrontTemplate{7102, 160, 90, WS_POPUP, "Quellor probe front", "SimSun", 9, kFrontItems};

class CFrontDialog : public CDialog {
 public:
  // Owned by the window behind, so it stays above it when that one is
  // clicked and activated.
  explicit CFrontDialog(CWnd* behind) : CDialog(&kFrontTemplate, behind) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kButtonA, m_buttonA);
    DDX_Control(pDX, kButtonB, m_buttonB);
  }
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    m_buttonA.MoveWindow(10, 10, 100, 50);
    m_buttonB.MoveWindow(10, 75, 100, 50);
    const CPoint position(100, 80);
    UpdateLayeredWindow(&position, Look(false));
    m_buttonA.SetFocus();
    m_buttonA.m_onCharacter = m_buttonB.m_onCharacter = [this](UINT character) {
      if (character == 'p') {
        const CRect part(111, 21, 131, 61);
        const int scale = GetScaleFactor();
        std::shared_ptr<CPixelBuffer> white = CPixelBuffer::Create(part.Width() * scale, part.Height() * scale, scale);
        for (int y = 0; y < white->Height(); ++y)
          for (int x = 0; x < white->Width(); ++x) white->Row(y)[x] = 0xFFFFFFFFu;
        Log(UpdateLayeredWindowArea(white, part) ? "part pushed" : "part refused");
      } else if (character == 'f') {
        UpdateLayeredWindow(nullptr, Look(true));
        Log("whole pushed");
      }
    };
    return false;
  }
  // Red, then green at alpha 128, then transparent; with the part white.
  std::shared_ptr<CPixelBuffer> Look(bool withPart) const {
    const int scale = GetScaleFactor();
    std::shared_ptr<CPixelBuffer> buffer = CPixelBuffer::Create(240 * scale, 140 * scale, scale);
    for (int y = 0; y < 140 * scale; ++y)
      for (int x = 0; x < 240 * scale; ++x) {
        const int lx = x / scale;
        const int ly = y / scale;
        const bool inPart = withPart && lx >= 111 && lx < 131 && ly >= 21 && ly < 61;
        buffer->Row(y)[x] = inPart ? 0xFFFFFFFFu : lx < 120 ? 0xFFFF0000u : lx < 180 ? 0x80008000u : 0u;
      }
    return buffer;
  }
  // Closed by the desktop (Alt+F4): the program ends.
  void OnCancel() override { DestroyWindow(); }
  void OnActivate(UINT state) override { Log("front active %u", state); }
  void OnLButtonDown(UINT, CPoint point) override {
    Log("front down %d %d", point.x, point.y);
    SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  }
  bool PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_CHAR && pMsg->wParam == 's' && !m_worker.Joinable()) {
      SetTimer(kFrameTimer, 200);
      m_worker.Start(m_hWnd, kWorkDone, [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); });
      return true;
    }
    return CDialog::PreTranslateMessage(pMsg);
  }
  // A frame that takes longer than its period, as an animation at 150 %
  // does on a machine without a whole processor.
  void OnTimer(UINT_PTR id) override {
    if (id != kFrameTimer) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (++m_frames < 12) return;
    KillTimer(kFrameTimer);
    Log("frames end");
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kWorkDone) return CDialog::WindowProc(message, wParam, lParam);
    Log("work done after %d frames", m_frames);
    return 0;
  }
  bool OnCommand(int id, UINT code) override {
    if (code != BN_CLICKED) return CDialog::OnCommand(id, code);
    Log("click %s", id == kButtonA ? "A" : id == kButtonB ? "B" : "other");
    if (id == kButtonB) {
      CModalDialog modal;
      modal.DoModal();
      Log("modal closed");
    }
    return true;
  }

 private:
  CLoggedChild m_buttonA{"A"};
  CLoggedChild m_buttonB{"B"};
  CWorkerThread m_worker;
  int m_frames = 0;
};

const DialogTemplate kBackTemplate{7103, 270, 200, WS_POPUP, "Quellor probe back", "SimSun", 9, {}};

class CBackDialog : public CDialog {
 public:
  CBackDialog() : CDialog(&kBackTemplate) {}

 protected:
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    const CPoint position(0, 0);
    UpdateLayeredWindow(&position, Solid(*this, 400, 300, [](int) -> std::uint32_t { return 0xFF0000FFu; }));
    return false;
  }
  void OnLButtonDown(UINT, CPoint point) override { Log("back down %d %d", point.x, point.y); }
};

class CProbeApp : public CWinApp {
 public:
  bool InitInstance() override {
    CBackDialog back;
    back.Create();
    CFrontDialog front(&back);
    front.Create();
    Log("ready");
    // Runs until the front window is closed (the script's Alt+F4 or kill).
    CWindowSystem& system = CWindowSystem::Get();
    HWND window = front.m_hWnd;
    system.RunModalLoop([&system, window] { return !system.IsWindow(window); });
    return false;
  }
};

CProbeApp theApp;

}  // namespace
