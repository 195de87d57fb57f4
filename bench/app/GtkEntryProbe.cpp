// A focused GtkEntry in a window of the submit dialog's size: what a caret
// that blinks costs a plain GTK 3 program and the X server, beside which
// idle_bench.py puts the submit dialog's. Runs until it is closed.
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  // The caret changes as the kit's does, twice a second (GTK shows it for
  // two thirds of a cycle, the kit for half), and stops ten seconds after
  // the last input as both do.
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink-time", 1000, "gtk-cursor-blink-timeout", 10, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "GtkEntry probe");
  gtk_window_set_default_size(GTK_WINDOW(window), 715, 509);
  GtkWidget* place = gtk_fixed_new();
  GtkWidget* entry = gtk_entry_new();
  gtk_widget_set_size_request(entry, 190, 24);
  gtk_fixed_put(GTK_FIXED(place), entry, 300, 300);
  gtk_container_add(GTK_CONTAINER(window), place);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(entry);
  gtk_main();
  return 0;
}
