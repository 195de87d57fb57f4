#pragma once

#include "platform/Backend.h"

#include <gtk/gtk.h>

namespace quellor {

// The context menus of one GTK top-level window: GtkMenus, the desktop's
// own look, whose chosen command is posted to its owner as WM_COMMAND. A
// menu may be asked for after the event that wanted it (once the clipboard
// has answered), so the window's last press of a button or key is kept to
// open it with, as GTK needs one for the menu's grab. Lives no longer than
// the widget.
class CGtkPopupMenus {
 public:
  explicit CGtkPopupMenus(GtkWidget* window);
  ~CGtkPopupMenus();
  CGtkPopupMenus(const CGtkPopupMenus&) = delete;
  CGtkPopupMenus& operator=(const CGtkPopupMenus&) = delete;

  // ITopLevelBackend::TrackPopupMenu of the window.
  bool Show(HWND owner, CPoint client, std::span<const PopupMenuItem> items);

 private:
  static gboolean OnEvent(GtkWidget*, GdkEvent* event, gpointer self);
  static void OnDeactivated(GtkMenuShell* menu, gpointer self);

  GtkWidget* m_window;
  GdkEvent* m_lastPress = nullptr;
  // The menu on show (a reference of ours), which goes with the window.
  GtkWidget* m_open = nullptr;
};

// GTK's mnemonic for a menu text: its "&" becomes "_", a "_" of its own "__".
std::string GtkMnemonicText(std::string_view text);

}  // namespace quellor
