#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellor::survey {

// The items of the operating system and the memory, each from one fact of a
// report; text arguments are display text (DisplayText), "" when the report
// has none.

// "Microsoft Windows 10 专业版" counts as "Windows 10 专业版": the version and
// the edition as Windows names them, without the maker's name and marks.
// The Linux tool's distribution (os-release's PRETTY_NAME) stays as it is
// but for a third version part ("Ubuntu 22.04.3 LTS" is "Ubuntu 22.04 LTS");
// its fallback, "Linux" and the kernel release, is kLinuxWithoutRelease.
std::string OsItem(std::string_view caption);
inline constexpr std::string_view kLinuxWithoutRelease = "Linux（发行版未知）";

// "64 位", "32 位" or "ARM 64 位", whatever language Windows wrote it in
// ("64 位", "64-bit", "64 bits"); another text as it is.
std::string ArchitectureItem(std::string_view architecture);

// The tool's summary text of the total ("15G", "512M"), counted in the
// smallest bucket of 2G, 4G, 8G, 12G, 16G, 24G, 32G, 48G that holds it
// ("15G", a 16 GB machine whose firmware keeps part, counts as "16G";
// anything under 1G as "2G"), above 48G as "64G+".
std::string MemoryItem(std::optional<std::int64_t> memoryTotal);

// "1" to "7", "8+"; no module is kUnknownItem.
std::string MemoryModulesItem(std::optional<std::int64_t> modules);

}  // namespace quellor::survey
