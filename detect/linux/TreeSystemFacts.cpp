#include "detect/linux/TreeSystemFacts.h"

#include "detect/linux/SysfsFiles.h"

#include <algorithm>
#include <vector>

namespace quellor {

std::optional<std::string> TreeSystemFacts::MachineName() const {
  return ReadTrimmedAttribute(m_root / "proc/sys/kernel/arch");
}

std::optional<std::string> TreeSystemFacts::KernelRelease() const {
  return ReadTrimmedAttribute(m_root / "proc/sys/kernel/osrelease");
}

std::uint32_t TreeSystemFacts::OnlineProcessorCount() const {
  if (std::optional<std::string> list = ReadAttribute(m_root / "sys/devices/system/cpu/online")) {
    if (std::optional<std::uint32_t> count = CountCpuList(*list); count && *count > 0) {
      return *count;
    }
  }
  // A machine that runs has at least the processor running it.
  return 1;
}

std::optional<std::uint32_t> CountCpuList(std::string_view list) {
  list = TrimBlanks(list);
  if (list.empty()) return std::nullopt;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view range = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const size_t dash = range.find('-');
    const std::optional<std::uint64_t> first = ParseUnsigned(range.substr(0, dash));
    const std::optional<std::uint64_t> last =
        dash == std::string_view::npos ? first : ParseUnsigned(range.substr(dash + 1));
    if (!first || !last || *last < *first || *last >= kMaximumCpuNumber) return std::nullopt;
    ranges.emplace_back(*first, *last);
  }
  // Overlapping and repeated ranges count each processor once.
  std::sort(ranges.begin(), ranges.end());
  std::uint64_t count = 0, next = 0;  // next: the first number not yet counted
  for (const auto& [first, last] : ranges) {
    const std::uint64_t from = std::max(first, next);
    if (last >= from) count += last - from + 1;
    next = std::max(next, last + 1);
  }
  return static_cast<std::uint32_t>(count);
}

}  // namespace quellor
