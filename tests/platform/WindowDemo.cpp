// Real top-level windows of the framework for the X display tests. Each
// window pushes a known surface, reports on stdout what it pushed and which
// input reached it, and the program ends with the dialog's code.
//
//   quellor_window_demo [basic]  keys and clicks; a click pushes a new colour
//   quellor_window_demo nested   a click opens a second dialog of the same
//                                template to the right of the first
//   quellor_window_demo block    a click pushes a new colour, then blocks the
//                                thread for four seconds
//   quellor_window_demo move     a click pushes a new colour where the window
//                                system says the window is
//   quellor_window_demo slow     a click starts frames that take longer than
//                                their timer's period, and work on a thread
//                                of its own whose end is posted
#include "platform/Dialog.h"
#include "platform/WinApp.h"
#include "platform/WorkerThread.h"
#include "platform/gtk/GtkBackend.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace quellor {

namespace {

// The demo template's own control ids.
constexpr int kButtonId = 1001;
constexpr int kEditId = 1002;

constexpr std::array kItems{
    DialogItemTemplate{kButtonId, DialogItemKind::Button, 100, 80, 40, 20, "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON},
    DialogItemTemplate{kEditId, DialogItemKind::Edit, 20, 20, 80, 12, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
};
constexpr DialogTemplate kDemoTemplate{600, 200,   123, WS_POPUP | WS_SYSMENU | DS_SETFONT, "", "MS Shell Dlg",
                                       8,   kItems};

constexpr UINT_PTR kGiveUpTimer = 99;
constexpr UINT_PTR kFrameTimer = 1111;
constexpr UINT kWorkDone = WM_USER + 1;
constexpr int kInnerResult = 5;

using Colour = std::uint32_t;            // opaque 0xAARRGGBB
constexpr Colour kFirst = 0xFF2060BFu;   // srgb(32,96,191)
constexpr Colour kSecond = 0xFF20BF40u;  // srgb(32,191,64)
constexpr Colour kButton = 0xFFBF4020u;  // srgb(191,64,32)

std::string g_scenario = "basic";

void Say(const char* format, auto... values) {
  std::printf(format, values...);
  std::printf("\n");
  std::fflush(stdout);
}

class CDemoDialog : public CDialog {
 public:
  explicit CDemoDialog(std::string name, CPoint offset = {})
      : CDialog(&kDemoTemplate), m_name(std::move(name)), m_offset(offset) {}

 protected:
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowText(m_name == "outer" ? "Quellor platform demo" : "Quellor platform demo " + m_name);
    CRect window;
    GetWindowRect(&window);
    MoveWindow(window.left + m_offset.x, window.top + m_offset.y, window.Width(), window.Height());
    Compose(kFirst);
    SetTimer(kGiveUpTimer, 30000);
    return true;
  }
  std::span<const CommandEntry> GetCommandTable() const override {
    static const CommandEntry kCommands[] = {OnClicked(kButtonId, &CDemoDialog::OnButton)};
    return kCommands;
  }
  // Every key of the dialog and its controls passes here first.
  bool PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN) Say("key %u", static_cast<UINT>(pMsg->wParam));
    if (pMsg->message == WM_CHAR) Say("char %u", static_cast<UINT>(pMsg->wParam));
    return CDialog::PreTranslateMessage(pMsg);
  }
  void OnTimer(UINT_PTR id) override {
    if (id == kGiveUpTimer) EndDialog(-2);
    if (id == kFrameTimer) {
      // A frame that takes longer than its period, as an animation at
      // double scale does on a machine without a whole processor.
      usleep(250 * 1000);
      Compose(++m_frames % 2 == 0 ? kFirst : kSecond);
    }
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kWorkDone) return CDialog::WindowProc(message, wParam, lParam);
    Say("work done after %d frames", m_frames);
    return 0;
  }

 private:
  void OnButton() {
    Say("clicked %s", m_name.c_str());
    if (m_name == "inner") {
      EndDialog(kInnerResult);
    } else if (g_scenario == "nested") {
      CDemoDialog inner("inner", CPoint(350, 0));
      Say("result inner %d", inner.DoModal());
    } else if (g_scenario == "block") {
      Compose(kSecond);
      // Stands for the detection run, which holds the thread: what was
      // pushed before it must already be on the screen.
      Say("blocking");
      sleep(4);
      Say("unblocked");
    } else if (g_scenario == "slow") {
      SetTimer(kFrameTimer, 200);
      m_worker.Start(GetSafeHwnd(), kWorkDone, [] { usleep(500 * 1000); });
    } else {
      Compose(kSecond);
    }
  }

  // 300 x 200 pixels: a solid body, a fully transparent 40 x 40 corner and
  // the button's rectangle in its own colour, pushed where the window system
  // has the window.
  void Compose(const Colour& colour) {
    const std::shared_ptr<CPixelBuffer> surface = CPixelBuffer::Create(300, 200);
    // The button has no object of its own: its window says where it is.
    HWND item = nullptr;
    GetDlgItem(kButtonId, &item);
    const CRect button = item != nullptr ? item->rect : CRect();
    for (int y = 0; y < surface->Height(); ++y) {
      for (int x = 0; x < surface->Width(); ++x) {
        const bool corner = x < 40 && y < 40;
        surface->Row(y)[x] = corner ? 0u : button.PtInRect(CPoint(x, y)) ? kButton : colour;
      }
    }
    CRect window;
    GetWindowRect(&window);
    const CPoint position = window.TopLeft();
    UpdateLayeredWindow(&position, surface);
    Say("pushed %s %d %d %d %d button %d %d", m_name.c_str(), position.x, position.y, 300, 200, button.CenterPoint().x,
        button.CenterPoint().y);
  }

  std::string m_name;
  CPoint m_offset;
  int m_frames = 0;
  CWorkerThread m_worker;
};

class CDemoApp : public CWinApp {
 public:
  CDemoApp() : CWinApp("Quellor platform demo") {}
  bool InitInstance() override {
    CDemoDialog dialog("outer");
    m_result = dialog.DoModal();
    Say("result outer %d", m_result);
    return false;
  }
  int ExitInstance() override { return m_result < 0 ? 100 : m_result; }

 private:
  int m_result = 0;
};

CDemoApp theApp;

}  // namespace

}  // namespace quellor

int main(int argc, char** argv) {
  if (!quellor::UseGtkBackend(&argc, &argv)) return 1;
  if (argc > 1) quellor::g_scenario = argv[1];
  return quellor::AfxWinMain(1, argv);
}
