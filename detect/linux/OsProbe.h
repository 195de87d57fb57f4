#pragma once

#include "detect/linux/MachineRoot.h"
#include "detect/linux/SystemFacts.h"

#include <optional>
#include <string>
#include <string_view>

namespace quellor {

struct OperatingSystemFacts {
  std::optional<std::string> caption;       // "Debian GNU/Linux 12 (bookworm)"
  std::optional<std::string> architecture;  // "64-bit" or "32-bit"
};

// Caption: PRETTY_NAME of etc/os-release, else of usr/lib/os-release, else
// "Linux " and the kernel release. Architecture from uname's machine name.
OperatingSystemFacts ProbeOperatingSystem(const MachineRoot& root, const ISystemFacts& facts);

// The value of one KEY=value line of an os-release file (os-release(5)):
// quotes removed and backslash escapes resolved; nullopt when absent or empty.
std::optional<std::string> FindOsReleaseValue(std::string_view text, std::string_view key);

// "64-bit" for 64-bit machine names (x86_64, aarch64, ppc64le, s390x, ...),
// otherwise "32-bit".
std::string ArchitectureOfMachine(std::string_view machine);

}  // namespace quellor
