// Time to push one 715 x 509 surface to a top-level window: on the GTK
// backend (when a display is there) until the X server has drawn it, which
// the push itself waits for, and on the headless twin; plus a whole
// recomposition in the kit's manner.
#include "Frame.h"
#include "platform/Dialog.h"
#include "platform/WindowSystem.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "ui/Graphics.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

namespace quellor {

namespace {

constexpr std::array<DialogItemTemplate, 0> kNoItems{};
constexpr DialogTemplate kBenchTemplate{1, 467, 318, WS_POPUP, "", "MS Shell Dlg", 8, kNoItems};

bool g_gtk = false;

void InstallBackend(bool gtk) {
  if (gtk) {
    if (!g_gtk) {
      int argc = 0;
      char** argv = nullptr;
      g_gtk = UseGtkBackend(&argc, &argv);
    }
  } else if (g_gtk || !CWindowSystem::Get().HasBackend()) {
    UseHeadlessBackend();
    g_gtk = false;
  }
}

void PushSurface(benchmark::State& state, bool gtk) {
  if (gtk && std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display");
    return;
  }
  InstallBackend(gtk);
  CDialog dialog(&kBenchTemplate);
  dialog.Create();
  cairo_surface_t* frame = CreateBenchFrame();
  const CPoint position(100, 100);
  for (auto _ : state) {
    const int before = dialog.GetPresentedFrameCount();
    dialog.UpdateLayeredWindow(&position, frame);
    // The first push of a window not mapped yet is drawn by its expose.
    if (gtk) CWindowSystem::Get().RunModalLoop([&] { return dialog.GetPresentedFrameCount() != before; });
  }
  cairo_surface_destroy(frame);
  dialog.DestroyWindow();
}

}  // namespace

void BM_PushSurfaceGtk(benchmark::State& state) { PushSurface(state, true); }
void BM_PushSurfaceHeadless(benchmark::State& state) { PushSurface(state, false); }

// The kit's whole recomposition: fresh surface, background image, three
// lines of Chinese text, push (headless, so only the drawing counts).
void BM_ComposeAndPushHeadless(benchmark::State& state) {
  InstallBackend(false);
  CDialog dialog(&kBenchTemplate);
  dialog.Create();
  cairo_surface_t* frame = CreateBenchFrame();
  CImage background = CImage::Create(715, 509);
  {
    cairo_t* cr = cairo_create(background.Surface());
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  const CFont font("微软雅黑", 14, UnitPixel);
  const CSolidBrush brush(0xFF000000);
  for (auto _ : state) {
    CImage surface = CImage::Create(715, 509);
    {
      CGraphics graphics(surface);
      graphics.DrawImage(background, 0, 0, 715, 509);
      graphics.DrawString("Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz", font, PointF{288, 169}, brush);
      graphics.DrawString("赛扬处理器 NVIDIA GeForce GTX 1060 6GB", font, PointF{288, 200}, brush);
      graphics.DrawString("Microsoft Windows 10 专业版", font, PointF{288, 265}, brush);
    }
    const CPoint position(100, 100);
    dialog.UpdateLayeredWindow(&position, surface.Surface());
  }
  cairo_surface_destroy(frame);
  dialog.DestroyWindow();
}

BENCHMARK(BM_PushSurfaceGtk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushSurfaceHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeAndPushHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace quellor
