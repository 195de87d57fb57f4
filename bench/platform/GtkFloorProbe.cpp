// The floor: the least a GTK 3 program does to show the same frame in an
// undecorated RGBA window, ending when the frame has been drawn. The frame
// is drawn at the window's scale when the window is first drawn, so at
// double scale it is drawn at double resolution, as the program composes
// its own, not scaled up by cairo.
#include "FloorWindow.h"
#include "Frame.h"

#include <gtk/gtk.h>

namespace {

cairo_surface_t* g_frame = nullptr;

gboolean Quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer) {
  if (g_frame == nullptr) g_frame = CreateBenchFrame(gtk_widget_get_scale_factor(widget));
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, g_frame, 0, 0);
  cairo_paint(cr);
  g_idle_add(Quit, nullptr);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = CreateFloorWindow(G_CALLBACK(Draw), nullptr);
  gtk_widget_show(window);
  gtk_main();
  gtk_widget_destroy(window);
  if (g_frame != nullptr) cairo_surface_destroy(g_frame);
  return 0;
}
