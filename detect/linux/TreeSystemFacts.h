#pragma once

#include "detect/linux/MachineRoot.h"
#include "detect/linux/SystemFacts.h"

namespace quellor {

// System facts read from a directory tree laid out like a running system:
// proc/sys/kernel/arch and osrelease for uname, sys/devices/system/cpu/online
// for the processor count. CPUID, NVML and DRM queries have no files; they
// give nothing, and the probes fall back on proc/cpuinfo and sysfs.
class TreeSystemFacts : public ISystemFacts {
 public:
  explicit TreeSystemFacts(MachineRoot root) : m_root(std::move(root)) {}

  std::optional<std::string> MachineName() const override;
  std::optional<std::string> KernelRelease() const override;
  std::optional<std::string> ProcessorBrand() const override { return std::nullopt; }
  std::optional<std::uint32_t> ProcessorBaseClock() const override { return std::nullopt; }
  std::uint32_t OnlineProcessorCount() const override;
  std::optional<std::uint64_t> NvidiaMemory(std::string_view) const override { return std::nullopt; }
  std::optional<std::uint64_t> DeviceLocalMemory(std::string_view) const override { return std::nullopt; }

 private:
  MachineRoot m_root;
};

// Counts the distinct processors of a kernel CPU list such as "0-3,6,8-11"
// (the format of sys/devices/system/cpu/online; a processor named twice
// counts once); nullopt when the text is not one or names a processor
// number of kMaximumCpuNumber or more, which no kernel has.
std::optional<std::uint32_t> CountCpuList(std::string_view list);
inline constexpr std::uint64_t kMaximumCpuNumber = 1 << 16;

}  // namespace quellor
