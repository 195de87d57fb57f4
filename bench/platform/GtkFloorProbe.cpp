// The floor: the least a GTK 3 program does to show the same frame in an
// undecorated RGBA window, ending when the frame has been drawn.
#include "FloorWindow.h"
#include "Frame.h"

#include <gtk/gtk.h>

namespace {

cairo_surface_t* g_frame = nullptr;

gboolean Quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

gboolean Draw(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, g_frame, 0, 0);
  cairo_paint(cr);
  g_idle_add(Quit, nullptr);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  g_frame = CreateBenchFrame();
  GtkWidget* window = CreateFloorWindow(G_CALLBACK(Draw), nullptr);
  gtk_widget_show(window);
  gtk_main();
  gtk_widget_destroy(window);
  cairo_surface_destroy(g_frame);
  return 0;
}
