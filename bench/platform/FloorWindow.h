#pragma once

#include <gtk/gtk.h>

// The floor's window: what a bare GTK 3 program needs to show a frame of the
// dialogs' size, undecorated with an RGBA visual at (100, 100), drawn by
// `draw` (a "draw" signal handler given `data`). Not shown yet.
inline GtkWidget* CreateFloorWindow(GCallback draw, gpointer data) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor probe");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_widget_set_app_paintable(window, TRUE);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
    gtk_widget_set_visual(window, visual);
  }
  gtk_widget_set_size_request(window, 715, 509);
  gtk_window_move(GTK_WINDOW(window), 100, 100);
  g_signal_connect(window, "draw", draw, data);
  return window;
}
