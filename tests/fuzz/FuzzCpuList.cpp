// Kernel CPU lists ("0-3,6,8-11") against a plain count of the distinct
// numbers they name.

#include "detect/linux/SysfsFiles.h"
#include "detect/linux/TreeSystemFacts.h"

#include <cstdlib>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::uint32_t> count = quellor::CountCpuList(text);
  if (!count) return 0;
  if (*count == 0 || *count > quellor::kMaximumCpuNumber) std::abort();
  // Recount small lists number by number.
  if (*count > 4096) return 0;
  std::set<std::uint64_t> numbers;
  std::string_view rest = quellor::TrimBlanks(text);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view range = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const size_t dash = range.find('-');
    const auto first = quellor::ParseUnsigned(range.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : quellor::ParseUnsigned(range.substr(dash + 1));
    if (!first || !last) std::abort();
    for (std::uint64_t n = *first; n <= *last; ++n) numbers.insert(n);
  }
  if (numbers.size() != *count) std::abort();
  return 0;
}
