#pragma once

#include "platform/Accessibility.h"

#include <gtk/gtk.h>

namespace quellor {

// The accessible (ATK) object of one control of a framework window: its
// role, name, states and text from the control's description, its extents
// (AtkComponent), a button's click (AtkAction) and the text of an entry or
// a label (AtkText). The window's accessible owns it.
AtkObject* NewControlAccessible(HWND control, AtkObject* parent, GtkWidget* window);
// The control, or null once it is gone and the object defunct.
HWND ControlAccessibleWindow(AtkObject* control);
void MarkControlAccessibleDefunct(AtkObject* control);
// Tells assistive technology what changed since the last report.
void RefreshControlAccessible(AtkObject* control);
AtkRole AtkRoleOfAccessible(AccessibleRole role);

}  // namespace quellor
