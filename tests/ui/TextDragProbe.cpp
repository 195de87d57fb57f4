// A plain GTK window whose label can be dragged as text, for the tests of
// text dropped on the program's fields (GTK's and, through Wine's XDND
// bridge, Windows'). Says "ready" when shown and "drag end" when a drag of
// it is over; Escape or a minute ends it.
// Usage: quellor_text_drag_probe TEXT
#include <gtk/gtk.h>

#include <cstdio>

namespace {

void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer text) {
  gtk_selection_data_set_text(data, static_cast<const char*>(text), -1);
}

void OnDragEnd(GtkWidget*, GdkDragContext*, gpointer) {
  std::printf("drag end\n");
  std::fflush(stdout);
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer) {
  if (event->keyval == GDK_KEY_Escape) gtk_main_quit();
  return FALSE;
}

void OnMapped(GtkWidget*, GdkEvent*, gpointer) {
  std::printf("ready\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv) || argc != 2) return 77;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Quellor drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 240, 60);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new(argv[1]));
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_source_add_text_targets(box);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(OnDataGet), argv[1]);
  g_signal_connect(box, "drag-end", G_CALLBACK(OnDragEnd), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(OnMapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_timeout_add_seconds(
      60,
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  gtk_window_move(GTK_WINDOW(window), 500, 20);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
