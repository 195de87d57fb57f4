#pragma once

#include "platform/Geometry.h"
#include "platform/Messages.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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
  Link,        // opens a web page when clicked
  Entry,       // a one-line text field
  Label,       // text to read
  Alert,       // text that tells the user something went wrong when it appears
  Animation,   // a moving picture that says the program is busy
};

struct AccessibleDescription {
  AccessibleRole role = AccessibleRole::None;
  std::string name;   // UTF-8: a button's caption, a field's label, a label's text
  std::string value;  // UTF-8: an entry's text
  // An entry's caret and selection, in characters of its value: the caret
  // is at one end of the selection, which is empty when start == end.
  std::size_t caret = 0;
  std::size_t selectionStart = 0;
  std::size_t selectionEnd = 0;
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
  // An entry whose text assistive technology may change now
  // (AccessibleReplaceText); false while it is read-only or disabled.
  bool editable = false;
};

// What changed about a window. A backend may re-read the whole description
// on any of them; the kind says what to look at first.
// Selection: an entry's caret or selection moved.
enum class AccessibleChange { Text, Selection, Visibility, Enabled, Focus, Bounds, Destroyed };

// How a text became another, in characters: `removed` characters from
// `start` on gave way to `inserted`. Empty when the texts are the same.
struct AccessibleTextChange {
  std::size_t start = 0;
  std::string removed;   // UTF-8
  std::string inserted;  // UTF-8
  bool empty() const { return removed.empty() && inserted.empty(); }
};
// The change from `before` to `after` that leaves the longest common start
// and end alone. An entry's edits end at its caret (typing, a paste, a
// deletion), so `caretAfter`, the caret in `after`, places a change that
// the texts alone leave ambiguous: typing "1" at the start of "11" is an
// insertion at 0, not at 2.
AccessibleTextChange DiffAccessibleText(std::string_view before, std::string_view after,
                                        std::optional<std::size_t> caretAfter = std::nullopt);
// The number of characters (code points) of a UTF-8 text.
std::size_t AccessibleCharacterCount(std::string_view text);
// The part of a UTF-8 text from character `start` to character `end`
// (clamped to the text).
std::string AccessibleSubstring(std::string_view text, std::size_t start, std::size_t end);

// The window's description; role None for a window that does not exist.
AccessibleDescription DescribeAccessible(HWND window);
// The windows of a top-level window that assistive technology sees (role
// other than None), in reading order, as the user sees them: rows from the
// top, each row from the left (a window whose top lies above the bottom of
// a row's first window is in that row). The tab order may differ.
std::vector<HWND> AccessibleChildren(HWND topLevel);
// The click action: the button's command runs from the message queue, as a
// click by the user would run it, so the caller (an assistive technology's
// request) gets its answer first. False when the window offers no click or
// takes no input now.
bool AccessibleClick(HWND window);
// Moves the focus to the window when it can take it.
bool AccessibleFocus(HWND window);
// Assistive technology's editing of an entry that takes input now, in
// characters: selects from `anchor` to `caret` (a read-only entry too), or
// replaces the characters from `start` to `end` with `text` (an editable
// one). The text meets what a pasted text meets: the field's limit and its
// refusals, told as a paste's would be; it is taken whole or not at all.
// False when refused.
bool AccessibleSetSelection(HWND window, std::size_t anchor, std::size_t caret);
bool AccessibleReplaceText(HWND window, std::size_t start, std::size_t end, std::string_view text);
// The desktop's clipboard for an entry, as its keys would use it: copy the
// characters from `start` to `end`, cut them, or paste at `position` (the
// clipboard's text arrives later, through AccessibleReplaceText).
bool AccessibleCopyText(HWND window, std::size_t start, std::size_t end);
bool AccessibleCutText(HWND window, std::size_t start, std::size_t end);
bool AccessiblePasteText(HWND window, std::size_t position);
// Tells the backend of the window's top-level window that something about
// the window changed.
void NotifyAccessible(HWND window, AccessibleChange change);

}  // namespace quellor
