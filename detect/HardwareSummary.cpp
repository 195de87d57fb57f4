#include "detect/HardwareSummary.h"

namespace quellor {

std::string FormatMemoryText(std::int64_t memoryTotal) {
  constexpr std::int64_t kGiB = 1073741824;
  constexpr std::int64_t kMiB = 1048576;
  // The numbers go through %d on the original platform, so they are 32-bit
  // there; no machine comes near 2^31 GiB, and to_string keeps larger values
  // readable instead of wrapping them.
  if (memoryTotal >= kGiB) return std::to_string(memoryTotal / kGiB) + "G";
  return std::to_string(memoryTotal / kMiB) + "M";
}

}  // namespace quellor
