#pragma once

#include "platform/Accessibility.h"

#include <gtk/gtk.h>

namespace quellor {

// A new top-level GtkWindow for the framework's `window`. Its accessible
// (ATK, which GTK's bridge hands to AT-SPI) has the window's controls as its
// children, since the window draws them itself and has no child widgets:
// their roles, names, text, states, extents and a button's click action.
GtkWidget* NewAccessibleTopLevelWindow(HWND window);

// The framework reports a change of `changed` (the window or one of its
// controls). Nothing happens until assistive technology has asked for the
// window's accessible.
void AccessibleWindowChanged(GtkWidget* window, HWND changed, AccessibleChange change);

// Ends the accessibility bridge's service of the process, as the end of the
// process would (an exit that runs no atexit handler skips that): the
// bridge leaves the registry and removes its socket from the user's runtime
// folder ($XDG_RUNTIME_DIR/at-spi2-socket-<pid>), which would otherwise stay
// behind after every run that assistive technology touched.
void EndAccessibility();

}  // namespace quellor
