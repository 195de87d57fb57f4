#pragma once

#include "detect/windows/RegistryNative.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quellor {

// Where Windows keeps the first processor's description.
inline constexpr char kProcessorKey[] = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// What the processor key holds: "ProcessorNameString" (untrimmed) and "~MHz".
struct ProcessorRegistryFacts {
  std::optional<std::string> name;
  std::optional<std::uint32_t> clockMHz;
};

// Reads both values from one opening of the key below root; the clock is
// read whether or not the name was. Both absent when the key does not open.
ProcessorRegistryFacts ReadProcessorRegistry(RegistryRoot root = RegistryRoot::LocalMachine,
                                             const char* path = kProcessorKey);

}  // namespace quellor
