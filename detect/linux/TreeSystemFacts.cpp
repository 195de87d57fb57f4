#include "detect/linux/TreeSystemFacts.h"

#include "detect/linux/SysfsFiles.h"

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
  std::uint64_t count = 0;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view range = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const size_t dash = range.find('-');
    const std::optional<std::uint64_t> first = ParseUnsigned(range.substr(0, dash));
    const std::optional<std::uint64_t> last =
        dash == std::string_view::npos ? first : ParseUnsigned(range.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    count += *last - *first + 1;
    if (count > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(count);
}

}  // namespace quellor
