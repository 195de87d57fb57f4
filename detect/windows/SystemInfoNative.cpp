#include "detect/windows/SystemInfoNative.h"

#include "detect/windows/WindowsSdkNative.h"

namespace quellor {

std::uint32_t CountLogicalProcessors() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

}  // namespace quellor
