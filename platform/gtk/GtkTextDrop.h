#pragma once

#include "platform/Messages.h"

#include <gtk/gtk.h>

namespace quellor {

// Text dragged onto one GTK top-level window from any program: dropped, it
// goes to the window system's input (CInputRouter::DropText), and the
// program it came from learns whether a field took it. Lives no longer than
// the widget.
class CGtkTextDrop {
 public:
  CGtkTextDrop(HWND window, GtkWidget* widget);
  ~CGtkTextDrop();
  CGtkTextDrop(const CGtkTextDrop&) = delete;
  CGtkTextDrop& operator=(const CGtkTextDrop&) = delete;

 private:
  static gboolean OnDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self);
  static void OnReceived(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* data, guint info,
                         guint time, gpointer self);

  HWND m_hwnd;
  GtkWidget* m_widget;
};

}  // namespace quellor
