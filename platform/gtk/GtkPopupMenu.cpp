#include "GtkPopupMenu.h"

#include "platform/WindowSystem.h"

#include <string>

namespace quellor {

namespace {

struct ChosenCommand {
  HWND owner;
  int id;
};

void OnItemActivated(GtkMenuItem*, gpointer data) {
  const auto* chosen = static_cast<const ChosenCommand*>(data);
  // The window may have gone while the menu was open: Post forgets it then.
  CWindowSystem::Get().Post(chosen->owner, WM_COMMAND, MakeCommandParam(chosen->id, 0), 0);
}

gboolean DestroyMenu(gpointer menu) {
  gtk_widget_destroy(GTK_WIDGET(menu));
  g_object_unref(menu);
  return G_SOURCE_REMOVE;
}

}  // namespace

std::string GtkMnemonicText(std::string_view text) {
  std::string mnemonic;
  for (char c : text) {
    if (c == '&') {
      mnemonic.push_back('_');
    } else if (c == '_') {
      mnemonic += "__";
    } else {
      mnemonic.push_back(c);
    }
  }
  return mnemonic;
}

CGtkPopupMenus::CGtkPopupMenus(GtkWidget* window) : m_window(window) {
  // "event" comes before the handlers of each kind of event, which keep it
  // from going further.
  g_signal_connect(m_window, "event", G_CALLBACK(OnEvent), this);
}

CGtkPopupMenus::~CGtkPopupMenus() {
  g_signal_handlers_disconnect_by_data(m_window, this);
  if (m_lastPress != nullptr) gdk_event_free(m_lastPress);
  // A menu still open goes now: its window is going.
  if (m_open != nullptr) {
    g_signal_handlers_disconnect_by_data(m_open, this);
    DestroyMenu(m_open);
  }
}

// The menu goes once it is closed, after the activation that closing it may
// still bring.
void CGtkPopupMenus::OnDeactivated(GtkMenuShell* menu, gpointer self) {
  auto* menus = static_cast<CGtkPopupMenus*>(self);
  g_signal_handlers_disconnect_by_data(menu, self);
  if (menus->m_open == GTK_WIDGET(menu)) menus->m_open = nullptr;
  g_idle_add(DestroyMenu, menu);
}

gboolean CGtkPopupMenus::OnEvent(GtkWidget*, GdkEvent* event, gpointer self) {
  auto* menus = static_cast<CGtkPopupMenus*>(self);
  if (event->type == GDK_BUTTON_PRESS || event->type == GDK_KEY_PRESS) {
    if (menus->m_lastPress != nullptr) gdk_event_free(menus->m_lastPress);
    menus->m_lastPress = gdk_event_copy(event);
  }
  return FALSE;
}

bool CGtkPopupMenus::Show(HWND owner, CPoint client, std::span<const PopupMenuItem> items) {
  GdkWindow* window = gtk_widget_get_window(m_window);
  if (window == nullptr || items.empty()) return false;
  // One menu at a time, as a click elsewhere closes an open one.
  if (m_open != nullptr) gtk_menu_shell_deactivate(GTK_MENU_SHELL(m_open));
  GtkWidget* menu = gtk_menu_new();
  for (const PopupMenuItem& item : items) {
    GtkWidget* entry = nullptr;
    if (item.id == 0) {
      entry = gtk_separator_menu_item_new();
    } else {
      entry = gtk_menu_item_new_with_mnemonic(GtkMnemonicText(item.text).c_str());
      gtk_widget_set_sensitive(entry, item.enabled ? TRUE : FALSE);
      g_signal_connect_data(
          entry, "activate", G_CALLBACK(OnItemActivated), new ChosenCommand{owner, item.id},
          [](gpointer data, GClosure*) { delete static_cast<ChosenCommand*>(data); }, GConnectFlags(0));
    }
    gtk_widget_show(entry);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
  // Attached, it is the window's: on its screen, and destroyed with it.
  gtk_menu_attach_to_widget(GTK_MENU(menu), m_window, nullptr);
  m_open = GTK_WIDGET(g_object_ref(menu));
  g_signal_connect(menu, "deactivate", G_CALLBACK(OnDeactivated), this);
  // The event being handled, when it is the press that asked; else (the
  // clipboard's answer, say) the last press.
  GdkEvent* current = gtk_get_current_event();
  const bool currentIsPress =
      current != nullptr && (current->type == GDK_BUTTON_PRESS || current->type == GDK_KEY_PRESS);
  const GdkRectangle at{client.x, client.y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(menu), window, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         currentIsPress ? current : m_lastPress);
  if (current != nullptr) gdk_event_free(current);
  return true;
}

}  // namespace quellor
