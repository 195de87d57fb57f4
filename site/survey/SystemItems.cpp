#include "site/survey/SystemItems.h"

#include <array>

#include "detect/HardwareSummary.h"
#include "site/survey/Categories.h"
#include "site/survey/TextRules.h"

namespace quellor::survey {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "22.04.3" in a distribution's name loses its third part; "12", "9.3" and
// "2024.01.01"-like dates of four-digit years are kept.
std::string WithoutPointRelease(std::string_view name) {
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    if (!IsDigit(name[i]) || (i > 0 && (IsDigit(name[i - 1]) || name[i - 1] == '.'))) {
      out += name[i++];
      continue;
    }
    std::size_t end = i;
    std::array<std::size_t, 4> partEnds{};
    std::size_t parts = 0;
    while (parts < partEnds.size()) {
      const std::size_t start = end;
      while (end < name.size() && IsDigit(name[end])) ++end;
      if (end == start) break;
      partEnds[parts++] = end;
      if (end < name.size() && name[end] == '.' && end + 1 < name.size() && IsDigit(name[end + 1])) {
        ++end;
      } else {
        break;
      }
    }
    const bool year = partEnds[0] - i == 4;
    const std::size_t keep = parts == 3 && !year ? partEnds[1] : end;
    out.append(name.substr(i, keep - i));
    i = end;
  }
  return out;
}

}  // namespace

std::string OsItem(std::string_view caption) {
  std::string text = WithoutMarks(caption);
  if (text.empty()) return std::string(kUnknownItem);
  std::string_view rest = text;
  if (StartsWithNoCase(rest, "Microsoft ")) rest.remove_prefix(10);
  if (StartsWithNoCase(rest, "Windows") && (rest.size() == 7 || rest[7] == ' ')) {
    return "Windows" + std::string(rest.substr(7));
  }
  if (StartsWithNoCase(text, "Linux ") && text.size() > 6 && IsDigit(text[6])) {
    return std::string(kLinuxWithoutRelease);
  }
  return WithoutPointRelease(text);
}

std::string ArchitectureItem(std::string_view architecture) {
  const std::string text = CollapseSpaces(architecture);
  if (text.empty()) return std::string(kUnknownItem);
  if (ContainsNoCase(text, "64")) return ContainsNoCase(text, "ARM") ? "ARM 64 位" : "64 位";
  if (ContainsNoCase(text, "32")) return "32 位";
  return text;
}

std::string MemoryItem(std::optional<std::int64_t> memoryTotal) {
  if (!memoryTotal || *memoryTotal <= 0) return std::string(kUnknownItem);
  // The summary's own text, read back: "15G" is 15, "512M" under one.
  const std::string summary = FormatMemoryText(*memoryTotal);
  if (summary.ends_with("M")) return "2G";
  const long long gigabytes = std::stoll(summary);
  // 48G is no bucket of the usual list, but two 24 GB modules are a common
  // machine, which "64G+" would misstate.
  for (long long bucket : {2, 4, 8, 12, 16, 24, 32, 48}) {
    if (gigabytes <= bucket) return std::to_string(bucket) + "G";
  }
  return "64G+";
}

std::string MemoryModulesItem(std::optional<std::int64_t> modules) {
  if (!modules || *modules <= 0) return std::string(kUnknownItem);
  if (*modules >= 8) return "8+";
  return std::to_string(*modules);
}

}  // namespace quellor::survey
