/*
 * Answers two questions about the display beneath GDK: whether a compositor places the windows,
 * and whether an X window sits directly under the root.
 */
#include "GtkX11.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace quellor {

bool PlacedByCompositor(GdkDisplay* display) {
#ifdef GDK_WINDOWING_WAYLAND
  return GDK_IS_WAYLAND_DISPLAY(display);
#else
  (void)display;
  return false;
#endif
}

bool IsChildOfRoot(GdkWindow* window) {
  if (!GDK_IS_X11_WINDOW(window)) return true;
  GdkDisplay* display = gdk_window_get_display(window);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // If the window is already gone, the trap keeps the X error from ending the program; the status
  // is then 0 and the answer false.
  gdk_x11_display_error_trap_push(display);
  const Status status =
      XQueryTree(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), &root, &parent, &children, &count);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (children != nullptr) XFree(children);
  return status != 0 && parent == root;
}

}  // namespace quellor
