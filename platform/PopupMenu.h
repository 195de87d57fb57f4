#pragma once

#include "platform/Geometry.h"

#include <span>
#include <string>

namespace quellor {

class CWnd;

// One entry of a context menu: a command (id not 0) or a separator (id 0).
// The text marks its access key with "&", as menu resources do ("复制(&C)").
struct PopupMenuItem {
  int id = 0;
  std::string text;
  bool enabled = true;
};

// Shows a context menu in the platform's own look with its top-left corner
// at a screen point, and returns at once. The command chosen arrives later
// as WM_COMMAND (its id, code 0) to `owner`; nothing comes when the menu is
// dismissed. False when no menu could be shown (a window without a native
// top-level, a backend without menus).
bool TrackPopupMenu(std::span<const PopupMenuItem> items, CPoint screen, CWnd& owner);

}  // namespace quellor
