#pragma once

#include <string>
#include <vector>

namespace quellor {

// One entry of a context menu: a command (id not 0) or a separator (id 0),
// its access key marked with "&".
struct PopupMenuItemNative {
  int id = 0;
  std::wstring text;
  bool enabled = true;
};

// Shows the system's own context menu for `window` (an HWND) at a point of
// its client area in device pixels, and returns when it closes: the id of
// the command chosen, or 0.
int TrackPopupMenuNative(void* window, int clientX, int clientY, const std::vector<PopupMenuItemNative>& items);

// The system's double-click time in milliseconds, and how far (device
// pixels each way) the second press may be from the first.
unsigned DoubleClickTimeNative();
int DoubleClickDistanceNative();

}  // namespace quellor
