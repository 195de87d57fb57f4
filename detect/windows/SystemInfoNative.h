#pragma once

#include <cstdint>

namespace quellor {

// dwNumberOfProcessors of GetSystemInfo: the logical processors this process
// is shown.
std::uint32_t CountLogicalProcessors();

}  // namespace quellor
