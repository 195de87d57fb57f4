// The GTK backend hands a URI to the desktop's default handler. Opens the
// URI, then keeps the main loop running until the marker file appears (the
// stand-in browser writes it) or the wait is over; exits 0 either way, since
// a failed launch is silent by design. The script judges by the file.
//
//   open_uri_probe URI MARKER WAIT_MS
#include "platform/Shell.h"
#include "platform/gtk/GtkBackend.h"

#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: open_uri_probe URI MARKER WAIT_MS\n");
    return 2;
  }
  if (!quellor::UseGtkBackend(&argc, &argv)) return 1;
  const std::string marker = argv[2];
  quellor::ShellOpen(argv[1]);
  const gint64 deadline = g_get_monotonic_time() + std::stoll(argv[3]) * 1000;
  while (access(marker.c_str(), F_OK) != 0 && g_get_monotonic_time() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(10000);
  }
  return 0;
}
