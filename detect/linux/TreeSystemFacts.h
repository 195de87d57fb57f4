#pragma once

#include "detect/linux/SystemFacts.h"

#include <filesystem>

namespace quellor {

// System facts read from a directory tree laid out like a running system:
// proc/sys/kernel/arch and osrelease for uname, sys/devices/system/cpu/online
// for the processor count. CPUID, NVML and DRM queries have no files; they
// give nothing, and the probes fall back on proc/cpuinfo and sysfs.
class TreeSystemFacts : public ISystemFacts {
 public:
  explicit TreeSystemFacts(std::filesystem::path root) : m_root(std::move(root)) {}

  std::optional<std::string> MachineName() const override;
  std::optional<std::string> KernelRelease() const override;
  std::optional<std::string> ProcessorBrand() const override { return std::nullopt; }
  std::optional<std::uint32_t> ProcessorBaseClock() const override { return std::nullopt; }
  std::uint32_t OnlineProcessorCount() const override;
  std::optional<std::uint64_t> NvidiaMemory(std::string_view) const override {
    return std::nullopt;
  }
  std::optional<std::uint64_t> DeviceLocalMemory(std::string_view) const override {
    return std::nullopt;
  }

 private:
  std::filesystem::path m_root;
};

// Counts the processors of a kernel CPU list such as "0-3,6,8-11" (the format
// of sys/devices/system/cpu/online); nullopt when the text is not one.
std::optional<std::uint32_t> CountCpuList(std::string_view list);

}  // namespace quellor
