#include "GtkTextDrop.h"

#include "platform/WindowSystem.h"

#include <string>

namespace quellor {

CGtkTextDrop::CGtkTextDrop(HWND window, GtkWidget* widget) : m_hwnd(window), m_widget(widget) {
  // GTK answers the drag's moves for any text; the drop itself is ours, so
  // that its result says whether a field took the text. Nothing is drawn
  // while the drag is over the window: the window draws only its pixels.
  gtk_drag_dest_set(m_widget, GTK_DEST_DEFAULT_MOTION, nullptr, 0, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
  gtk_drag_dest_add_text_targets(m_widget);
  g_signal_connect(m_widget, "drag-drop", G_CALLBACK(OnDrop), this);
  g_signal_connect(m_widget, "drag-data-received", G_CALLBACK(OnReceived), this);
}

CGtkTextDrop::~CGtkTextDrop() {
  g_signal_handlers_disconnect_by_data(m_widget, this);
  gtk_drag_dest_unset(m_widget);
}

gboolean CGtkTextDrop::OnDrop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer) {
  GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
  if (target == GDK_NONE) return FALSE;
  gtk_drag_get_data(widget, context, target, time);
  return TRUE;
}

void CGtkTextDrop::OnReceived(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* data, guint,
                              guint time, gpointer self) {
  auto* drop = static_cast<CGtkTextDrop*>(self);
  guchar* text = gtk_selection_data_get_text(data);
  bool taken = false;
  if (text != nullptr) {
    taken = CWindowSystem::Get().Input().DropText(drop->m_hwnd, CPoint(x, y), reinterpret_cast<const char*>(text));
    g_free(text);
  }
  // A text taken is a copy: the program it came from keeps its own.
  gtk_drag_finish(context, taken ? TRUE : FALSE, FALSE, time);
}

}  // namespace quellor
