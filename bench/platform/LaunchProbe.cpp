// Launch to first frame with the framework: a dialog whose OnInitDialog
// pushes the frame; the program ends as soon as that frame has been drawn.
#include "Frame.h"
#include "platform/Dialog.h"
#include "platform/WinApp.h"

#include <array>

namespace quellor {

namespace {

constexpr std::array<DialogItemTemplate, 0> kNoItems{};
constexpr DialogTemplate kProbeTemplate{1, 467, 318, WS_POPUP, "", "MS Shell Dlg", 8, kNoItems};

class CProbeDialog : public CDialog {
 public:
  CProbeDialog() : CDialog(&kProbeTemplate) {}

 protected:
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowText("launch probe");
    cairo_surface_t* frame = CreateBenchFrame();
    CRect window;
    GetWindowRect(&window);
    const CPoint position = window.TopLeft();
    UpdateLayeredWindow(&position, frame);
    cairo_surface_destroy(frame);
    SetTimer(1, 1);
    return true;
  }
  void OnTimer(UINT_PTR) override {
    if (GetPresentedFrameCount() > 0) EndDialog(IDOK);
  }
};

class CProbeApp : public CWinApp {
 public:
  bool InitInstance() override {
    CProbeDialog dialog;
    return dialog.DoModal() == IDOK && false;
  }
};

CProbeApp theApp;

}  // namespace

}  // namespace quellor
