#include "GtkFdWatches.h"

#include <glib-unix.h>

namespace quellor {

namespace {

gboolean OnReady(gint, GIOCondition, gpointer data) {
  // GLib keeps the callback data alive until the dispatch returns, even when
  // the callback removes its own watch.
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_CONTINUE;
}

void FreeCallback(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

FdWatchId CGtkFdWatches::AddFdWatch(int fd, std::function<void()> ready) {
  return g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnReady,
                            new std::function<void()>(std::move(ready)), FreeCallback);
}

void CGtkFdWatches::RemoveFdWatch(FdWatchId id) {
  if (id != 0) g_source_remove(id);
}

}  // namespace quellor
