// A real top-level window of the framework for the X display test: pushes a
// known surface, reports input on stdout and ends with the dialog's code.
#include "platform/Dialog.h"
#include "platform/WinApp.h"
#include "platform/gtk/GtkBackend.h"

#include <cairo.h>

#include <array>
#include <cstdio>

namespace quellor {

namespace {

constexpr std::array kItems{
    DialogItemTemplate{1001, DialogItemKind::Button, 100, 80, 40, 20, "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON},
    DialogItemTemplate{1002, DialogItemKind::Edit, 20, 20, 80, 12, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
};
constexpr DialogTemplate kDemoTemplate{600, 200, 123, WS_POPUP | WS_SYSMENU | DS_SETFONT, "", "MS Shell Dlg", 8, kItems};

constexpr UINT_PTR kGiveUpTimer = 99;

void Say(const char* format, auto... values) {
  std::printf(format, values...);
  std::printf("\n");
  std::fflush(stdout);
}

class CDemoDialog : public CDialog {
 public:
  CDemoDialog() : CDialog(&kDemoTemplate) {}

 protected:
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowText("Quellor platform demo");
    Compose(0.125, 0.375, 0.75);
    SetTimer(kGiveUpTimer, 30000);
    return true;
  }
  std::span<const CommandEntry> GetCommandTable() const override {
    static const CommandEntry kCommands[] = {OnClicked(1001, &CDemoDialog::OnButton)};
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
  }

 private:
  void OnButton() {
    Say("clicked");
    Compose(0.125, 0.75, 0.25);
  }

  // 300 x 200 pixels: a solid body, a fully transparent 40 x 40 corner and
  // the button's rectangle in its own colour.
  void Compose(double red, double green, double blue) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 200);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 0, 40, 40);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    CRect button;
    GetDlgItem(1001)->GetWindowRect(&button);
    ScreenToClient(&button);
    cairo_set_source_rgb(cr, 0.75, 0.25, 0.125);
    cairo_rectangle(cr, button.left, button.top, button.Width(), button.Height());
    cairo_fill(cr);
    cairo_destroy(cr);
    CRect window;
    GetWindowRect(&window);
    const CPoint position = window.TopLeft();
    UpdateLayeredWindow(&position, surface);
    cairo_surface_destroy(surface);
    Say("pushed %d %d %d %d button %d %d", position.x, position.y, 300, 200, button.CenterPoint().x,
        button.CenterPoint().y);
  }
};

class CDemoApp : public CWinApp {
 public:
  CDemoApp() : CWinApp("Quellor platform demo") {}
  bool InitInstance() override {
    CDemoDialog dialog;
    m_result = dialog.DoModal();
    Say("result %d", m_result);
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
  return quellor::AfxWinMain(argc, argv);
}
