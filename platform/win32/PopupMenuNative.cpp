#include "PopupMenuNative.h"

#include <windows.h>

namespace quellor {

int TrackPopupMenuNative(void* window, int clientX, int clientY, const std::vector<PopupMenuItemNative>& items) {
  HWND owner = static_cast<HWND>(window);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return 0;
  for (const PopupMenuItemNative& item : items) {
    if (item.id == 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(item.id),
                  item.text.c_str());
    }
  }
  POINT at{clientX, clientY};
  ClientToScreen(owner, &at);
  // The command comes back here rather than as WM_COMMAND to the layered
  // window, which passes commands to nobody.
  const int chosen = static_cast<int>(TrackPopupMenuEx(
      menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, owner, nullptr));
  DestroyMenu(menu);
  return chosen;
}

unsigned DoubleClickTimeNative() { return GetDoubleClickTime(); }

// SM_CXDOUBLECLK is the width of the whole rectangle around the first press.
int DoubleClickDistanceNative() { return GetSystemMetrics(SM_CXDOUBLECLK) / 2; }

}  // namespace quellor
