// quellor_close_window WINDOW: asks an X top-level window to close, as a
// window manager does when the user closes it (CloseRequest.h). The virtual
// displays of the tests run no window manager.
#include "CloseRequest.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quellor_close_window WINDOW\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "quellor_close_window: cannot open the display\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  SendCloseRequest(display, window);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
