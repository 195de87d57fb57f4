// Launch to first frame with the framework: a dialog whose OnInitDialog
// pushes the frame; the program ends as soon as that frame has been drawn.
#include "Frame.h"
#include "platform/Dialog.h"
#include "platform/WinApp.h"

#include <array>
#include <memory>
#include <utility>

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
    cairo_surface_flush(frame);
    // The window keeps the pixels, and with them the surface they live in.
    PixelBufferRef pixels = CPixelBuffer::Wrap(
        cairo_image_surface_get_data(frame), 715, 509, cairo_image_surface_get_stride(frame), 1,
        std::shared_ptr<void>(frame,
                              [](void* surface) { cairo_surface_destroy(static_cast<cairo_surface_t*>(surface)); }));
    CRect window;
    GetWindowRect(&window);
    const CPoint position = window.TopLeft();
    UpdateLayeredWindow(&position, std::move(pixels));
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
