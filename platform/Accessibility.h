#pragma once

#include "platform/Geometry.h"
#include "platform/Messages.h"

#include <string>
#include <vector>

namespace quellor {

// What assistive technology (a screen reader, a magnifier) is told a window
// is. The window system's own record says little: a kit control draws
// itself into its dialog's composition and a button's caption is cleared
// for drawing, so each window describes itself and a backend (ATK on GTK,
// UI Automation on Windows) maps the description onto its own interface.
enum class AccessibleRole {
  None,        // not shown to assistive technology at all
  Frame,       // the application's main window
  Dialog,      // every other top-level window
  PushButton,  // runs a command when clicked
  Entry,       // a one-line text field
  Label,       // text to read
  Alert,       // text that tells the user something went wrong when it appears
  Animation,   // a moving picture that says the program is busy
};

struct AccessibleDescription {
  AccessibleRole role = AccessibleRole::None;
  std::string name;   // UTF-8: a button's caption, a field's label, a label's text
  std::string value;  // UTF-8: an entry's text
  // UTF-8: what the window says beyond its name, such as the message a
  // dialog's image carries.
  std::string description;
  // In the top-level window's client coordinates; a top-level window's own
  // rectangle is on the screen.
  CRect bounds;
  bool visible = false;  // seen by the user: drawn, and everything it sits in is shown
  bool enabled = false;  // takes input: neither it nor anything it sits in is disabled
  bool focusable = false;
  bool focused = false;
  bool clickable = false;  // offers the click action (AccessibleClick)
};

// What changed about a window. A backend may re-read the whole description
// on any of them; the kind says what to look at first.
enum class AccessibleChange { Text, Visibility, Enabled, Focus, Bounds, Destroyed };

// The window's description; role None for a window that does not exist.
AccessibleDescription DescribeAccessible(HWND window);
// The windows of a top-level window that assistive technology sees (role
// other than None), in the order of the window's children, which is the
// tab order.
std::vector<HWND> AccessibleChildren(HWND topLevel);
// The click action: the button's command runs from the message queue, as a
// click by the user would run it, so the caller (an assistive technology's
// request) gets its answer first. False when the window offers no click or
// takes no input now.
bool AccessibleClick(HWND window);
// Moves the focus to the window when it can take it.
bool AccessibleFocus(HWND window);
// Tells the backend of the window's top-level window that something about
// the window changed.
void NotifyAccessible(HWND window, AccessibleChange change);

}  // namespace quellor
