// One full composition of the main window (715 x 509: background 130, close
// button, hidden animation, start button; the gallery's set-up of that
// window) through the kit's UpdateView on the headless backend, next to the
// floor of this machine: clearing a surface of that size and copying another
// into it. The submit dialog, with its six
// text lines and two fields, shows what the text adds.
#include "platform/headless/HeadlessBackend.h"
#include "res/Resources.h"
#include "tools/gallery/GalleryWindows.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

namespace quellor {

namespace {

void BM_MainWindowComposition(benchmark::State& state) {
  UseHeadlessBackend();
  const gallery::GalleryOptions options;
  gallery::CMainLook dialog(options);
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
