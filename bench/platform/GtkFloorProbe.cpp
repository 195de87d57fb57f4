// The floor: the least a GTK 3 program does to show the same frame in an
// undecorated RGBA window, ending when the frame has been drawn.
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
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor probe");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_widget_set_app_paintable(window, TRUE);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
    gtk_widget_set_visual(window, visual);
  }
  gtk_widget_set_size_request(window, 715, 509);
  gtk_window_move(GTK_WINDOW(window), 100, 100);
  g_signal_connect(window, "draw", G_CALLBACK(Draw), nullptr);
  gtk_widget_show(window);
  gtk_main();
  gtk_widget_destroy(window);
  cairo_surface_destroy(g_frame);
  return 0;
}
