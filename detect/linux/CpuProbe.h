#pragma once

#include "detect/linux/MachineRoot.h"
#include "detect/linux/SystemFacts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellor {

struct ProcessorFacts {
  std::optional<std::string> name;        // untrimmed
  std::optional<std::uint32_t> clockMHz;  // nominal, not the current speed
  std::uint32_t count = 1;                // online logical processors
};

// Name: the processor's brand string, else "model name" of proc/cpuinfo.
// Clock, first that gives a value: cpu0's cpufreq base_frequency, ACPI CPPC
// nominal_freq, CPUID leaf 0x16, the "@ x.xxGHz" of the name, cpufreq
// cpuinfo_max_freq, proc/cpuinfo "cpu MHz".
ProcessorFacts ProbeProcessor(const MachineRoot& root, const ISystemFacts& facts);

// The MHz of a brand string's "@ 3.60GHz" suffix.
std::optional<std::uint32_t> ClockFromBrand(std::string_view brand);

// A non-negative decimal such as "2599.998", times 10^decimals, rounded.
std::optional<std::uint64_t> ParseScaledDecimal(std::string_view text, int decimals);

}  // namespace quellor
