#include "detect/windows/SystemInfoNative.h"

#include <windows.h>

namespace quellor {

std::uint32_t CountLogicalProcessors() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

}  // namespace quellor
