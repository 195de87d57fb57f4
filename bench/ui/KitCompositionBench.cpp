// One full composition of the main window (715 x 509: background 130, close
// button, hidden animation, start button; CBgDlg's own set-up) through the
// kit's UpdateView on the headless backend, next to the floor of this
// machine: clearing a surface of that size and copying another into it. The
// submit dialog, with its six text lines and two fields, shows what the
// text adds.
#include "app/BgDlg.h"
#include "platform/headless/HeadlessDriver.h"
#include "res/ResourceIds.h"
#include "submit/SubmitDialog.h"
#include "ui/ResourceImages.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <utility>

namespace quellor {

namespace {

void BM_MainWindowComposition(benchmark::State& state) {
  UseHeadlessDriver();
  // The settings only matter once the start command runs.
  CBgDlg dialog(Settings{});
  dialog.Create();
  for (auto _ : state) dialog.UpdateView();
  state.counters["pixels"] = 715 * 509;
}
BENCHMARK(BM_MainWindowComposition)->Unit(benchmark::kMicrosecond);

void BM_SubmitDialogComposition(benchmark::State& state) {
  CHeadlessDriver& headless = UseHeadlessDriver();
  CSubmitDialog dialog;
  dialog.m_strCpu = "Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz";
  dialog.m_strGpu = "NVIDIA GeForce RTX 3060";
  dialog.m_strMemory = "16G";
  dialog.m_strOs = "Microsoft Windows 10 专业版";
  dialog.Create();
  // Both prompts shown and both fields typed into: every text it can draw.
  for (int tip : {IDC_PHONE_TIP, IDC_EMAIL_TIP})
    dynamic_cast<CTranslucentWnd&>(*dialog.GetDlgItem(tip)).ShowWindow(SW_SHOW);
  for (const auto& [field, text] : {std::pair{IDC_PHONE, "13812345678"}, std::pair{IDC_EMAIL, "player@example.com"}}) {
    CWnd& edit = *dialog.GetDlgItem(field);
    edit.SetFocus();
    headless.TypeText(edit, text);
  }
  dialog.SetFocus();
  for (auto _ : state) dialog.UpdateView();
}
BENCHMARK(BM_SubmitDialogComposition)->Unit(benchmark::kMicrosecond);

// The least any composition of this size costs: a new cleared surface and
// one copy of a whole image into it.
void BM_Floor_ClearAndCopy(benchmark::State& state) {
  const CImage background = LoadImageFromResource(IDB_MAIN_BACKGROUND);
  const CPixelBuffer& pixels = *background.Pixels();
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(pixels.Data()), CAIRO_FORMAT_ARGB32, pixels.Width(), pixels.Height(), pixels.Stride());
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 715, 509);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
  }
  cairo_surface_destroy(source);
}
BENCHMARK(BM_Floor_ClearAndCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace quellor
