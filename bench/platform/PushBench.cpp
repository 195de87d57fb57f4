// Time to push one 715 x 509 surface to a top-level window: on the GTK
// backend (when a display is there) until the X server has drawn it, which
// the push itself waits for, next to the floor (a bare GTK window drawing
// the same surface the same way), and on the headless twin; plus a whole
// recomposition in the kit's manner.
#include "FloorWindow.h"
#include "Frame.h"
#include "platform/Dialog.h"
#include "platform/WindowSystem.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/Graphics.h"
#include "ui/OutlineWatch.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace quellor {

namespace {

constexpr std::array<DialogItemTemplate, 0> kNoItems{};
constexpr DialogTemplate kBenchTemplate{1, 467, 318, WS_POPUP, "", "MS Shell Dlg", 8, kNoItems};

bool g_gtk = false;

CImage BenchFrameImage() {
  CImage image = CImage::Create(715, 509);
  cairo_surface_t* frame = CreateBenchFrame();
  cairo_surface_flush(frame);
  CPixelBuffer& pixels = *image.MutablePixels();
  for (int y = 0; y < pixels.Height(); ++y) {
    std::memcpy(pixels.Row(y), cairo_image_surface_get_data(frame) + y * cairo_image_surface_get_stride(frame),
                static_cast<std::size_t>(pixels.Width()) * 4);
  }
  cairo_surface_destroy(frame);
  return image;
}

void InstallBackend(bool gtk) {
  if (gtk) {
    if (!g_gtk) {
      int argc = 0;
      char** argv = nullptr;
      g_gtk = UseGtkBackend(&argc, &argv);
    }
  } else if (g_gtk || !CWindowSystem::Get().HasBackend()) {
    UseHeadlessDriver();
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
  // Two surfaces of the same look taking turns, as each composition of the
  // kit is a new surface, and the kit's check of the outline against the
  // last push's.
  const CImage background = BenchFrameImage();
  const CImage frames[2] = {BenchFrameImage(), BenchFrameImage()};
  COutlineWatch outline;
  const CPoint position(100, 100);
  int turn = 0;
  for (auto _ : state) {
    const int before = dialog.GetPresentedFrameCount();
    const CImage& frame = frames[turn++ % 2];
    dialog.UpdateLayeredWindow(&position, frame.SharePixels(), outline.SameOutline(background, frame, 1));
    // The first push of a window not mapped yet is drawn by its expose.
    if (gtk) CWindowSystem::Get().RunModalLoop([&] { return dialog.GetPresentedFrameCount() != before; });
  }
  dialog.DestroyWindow();
}

gboolean DrawFloorFrame(GtkWidget*, cairo_t* cr, gpointer frame) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(frame), 0, 0);
  cairo_paint(cr);
  return TRUE;
}

// The least GTK does for the same push: an undecorated RGBA window of the
// surface's size that draws it at once and waits for the X server, as the
// backend's push does, without a shape or a framework.
void BM_PushSurfaceGtkFloor(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display");
    return;
  }
  InstallBackend(true);
  cairo_surface_t* frame = CreateBenchFrame();
  GtkWidget* window = CreateFloorWindow(G_CALLBACK(DrawFloorFrame), frame);
  gtk_widget_show(window);
  GdkWindow* native = gtk_widget_get_window(window);
  while (!gdk_window_is_viewable(native)) gtk_main_iteration();
  const cairo_rectangle_int_t whole{0, 0, 715, 509};
  cairo_region_t* region = cairo_region_create_rectangle(&whole);
  for (auto _ : state) {
    GdkDrawingContext* context = gdk_window_begin_draw_frame(native, region);
    DrawFloorFrame(window, gdk_drawing_context_get_cairo_context(context), frame);
    gdk_window_end_draw_frame(native, context);
    gdk_display_sync(gdk_window_get_display(native));
  }
  cairo_region_destroy(region);
  gtk_widget_destroy(window);
  cairo_surface_destroy(frame);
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
  const CImage background = BenchFrameImage();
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
    dialog.UpdateLayeredWindow(&position, surface.SharePixels());
  }
  dialog.DestroyWindow();
}

BENCHMARK(BM_PushSurfaceGtk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushSurfaceGtkFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushSurfaceHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeAndPushHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace quellor
