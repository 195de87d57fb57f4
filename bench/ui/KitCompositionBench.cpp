// One full composition of the main window (715 x 509: background 130, close
// button, hidden animation, start button) through the kit's UpdateView on the
// headless backend, next to the floor of this machine: clearing a surface of
// that size and copying another into it. The submit dialog, with its six
// text lines and two fields, shows what the text adds.
#include "platform/headless/HeadlessBackend.h"
#include "res/Resources.h"
#include "tools/gallery/GalleryWindows.h"
#include "ui/AniButton.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

namespace quellor {

namespace {

// The main window's controls, set up as that window sets them up.
class CMainWindowLook : public CTranslucentDialog {
 public:
  CMainWindowLook() : CTranslucentDialog(129, 130) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 1001, m_close);
    DDX_Control(pDX, 1002, m_animation);
    DDX_Control(pDX, 1003, m_start);
  }
  void OnInitChildrenWnds() override {
    m_close.LoadImageList({133, 0, 134, 134, 0});
    m_close.SetWindowPos(nullptr, 640, 26, -1, -1, SWP_SHOWWINDOW);
    RegisterButton(&m_close);
    m_animation.LoadImageList({135, 136, 137});
    m_animation.SetWindowPos(nullptr, 447, 305, -1, -1, SWP_HIDEWINDOW);
    m_animation.ShowWindow(SW_HIDE);
    m_animation.SizeToContent();
    RegisterTranslucentWnd(&m_animation);
    m_start.LoadImageList({138, 0, 139, 139, 0});
    m_start.SetWindowPos(nullptr, 447, 305, -1, -1, SWP_SHOWWINDOW);
    RegisterButton(&m_start);
  }

 private:
  CTranslucentButton m_close;
  CAniButton m_animation;
  CTranslucentButton m_start;
};

void BM_MainWindowComposition(benchmark::State& state) {
  UseHeadlessBackend();
  CMainWindowLook dialog;
  dialog.Create();
  for (auto _ : state) dialog.UpdateView();
  state.counters["pixels"] = 715 * 509;
}
BENCHMARK(BM_MainWindowComposition)->Unit(benchmark::kMicrosecond);

void BM_SubmitDialogComposition(benchmark::State& state) {
  UseHeadlessBackend();
  const gallery::GalleryOptions options;
  gallery::CSubmitLook dialog(options);
  dialog.Create();
  for (auto _ : state) dialog.UpdateView();
}
BENCHMARK(BM_SubmitDialogComposition)->Unit(benchmark::kMicrosecond);

// The least any composition of this size costs: a new cleared surface and
// one copy of a whole image into it.
void BM_Floor_ClearAndCopy(benchmark::State& state) {
  const CImage background = LoadImageFromResource(130);
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 715, 509);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, background.Surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
  }
}
BENCHMARK(BM_Floor_ClearAndCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace quellor
