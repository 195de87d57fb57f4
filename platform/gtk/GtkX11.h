#pragma once

#include <gdk/gdk.h>

namespace quellor {

// What the GTK backend asks of the display system beneath GDK. Xlib's
// headers stay in GtkX11.cpp: their macros (CursorShape, Status, None)
// would rewrite the framework's names.

// A Wayland compositor places every window itself and tells no client where
// its windows are: a position asked for is ignored, one reported is (0, 0).
bool PlacedByCompositor(GdkDisplay* display);

// Whether the window is a child of the root window: no window manager, or
// one that does not put its windows into frames of its own. True for a
// window that is not an X window.
bool IsChildOfRoot(GdkWindow* window);

}  // namespace quellor
