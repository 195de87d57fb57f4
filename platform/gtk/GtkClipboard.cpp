#include "GtkClipboard.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace quellor {

namespace {

GtkClipboard* ClipboardFor(ClipboardSelection selection) {
  return gtk_clipboard_get(selection == ClipboardSelection::Primary ? GDK_SELECTION_PRIMARY : GDK_SELECTION_CLIPBOARD);
}

using Receiver = std::function<void(std::optional<std::string>)>;

void OnTextReceived(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<Receiver> receive(static_cast<Receiver*>(data));
  (*receive)(text != nullptr ? std::optional<std::string>(text) : std::nullopt);
}

}  // namespace

void CGtkClipboard::SetText(ClipboardSelection selection, std::string_view utf8) {
  gtk_clipboard_set_text(ClipboardFor(selection), utf8.data(), static_cast<gint>(utf8.size()));
}

// Asked without waiting: the owner may be another program that is slow to
// answer, and the windows keep working meanwhile.
void CGtkClipboard::RequestText(ClipboardSelection selection, Receiver receive) {
  gtk_clipboard_request_text(ClipboardFor(selection), OnTextReceived, new Receiver(std::move(receive)));
}

}  // namespace quellor
