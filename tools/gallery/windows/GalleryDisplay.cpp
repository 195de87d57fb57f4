#include "tools/gallery/GalleryDisplay.h"

#include "platform/win32/Win32Backend.h"

namespace quellor::gallery {

// Windows always has its desktop.
bool UseDisplayBackend(int*, char***) {
  UseWin32Backend();
  return true;
}

}  // namespace quellor::gallery
