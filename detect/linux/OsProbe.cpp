#include "detect/linux/OsProbe.h"

#include "detect/linux/SysfsFiles.h"

namespace quellor {

std::optional<std::string> FindOsReleaseValue(std::string_view text, std::string_view key) {
  while (!text.empty()) {
    std::string_view line = TrimBlanks(NextLine(text));
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=') continue;
    std::string_view raw = line.substr(key.size() + 1);
    std::string value;
    char quote = 0;
    if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
      quote = raw.front();
      raw.remove_prefix(1);
    }
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (quote && c == quote) break;
      // Shell-style escapes inside double quotes: \" \\ \$ \`.
      if (c == '\\' && quote != '\'' && i + 1 < raw.size()) {
        value.push_back(raw[++i]);
        continue;
      }
      value.push_back(c);
    }
    if (value.empty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::string ArchitectureOfMachine(std::string_view machine) {
  const bool is64 = machine.find("64") != std::string_view::npos || machine == "s390x" || machine == "alpha";
  return is64 ? "64-bit" : "32-bit";
}

OperatingSystemFacts ProbeOperatingSystem(const MachineRoot& root, const ISystemFacts& facts) {
  OperatingSystemFacts result;
  for (const char* file : {"etc/os-release", "usr/lib/os-release"}) {
    if (std::optional<std::string> text = ReadFileText(root / file, 65536)) {
      result.caption = FindOsReleaseValue(*text, "PRETTY_NAME");
      if (result.caption) break;
    }
  }
  if (!result.caption) {
    if (std::optional<std::string> release = facts.KernelRelease()) {
      result.caption = "Linux " + *release;
    }
  }
  if (std::optional<std::string> machine = facts.MachineName()) {
    result.architecture = ArchitectureOfMachine(*machine);
  }
  return result;
}

}  // namespace quellor
