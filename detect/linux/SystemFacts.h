#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellor {

// Facts that come from system calls rather than files. The live form asks
// the kernel and the processor; the tree form reads the same facts from a
// directory tree so that one fixture describes a whole machine; tests can
// supply their own.
class ISystemFacts {
 public:
  virtual ~ISystemFacts() = default;
  // uname's machine name, e.g. "x86_64".
  virtual std::optional<std::string> MachineName() const = 0;
  // uname's kernel release, e.g. "6.1.0-13-amd64".
  virtual std::optional<std::string> KernelRelease() const = 0;
  // The processor's brand string (CPUID 0x80000002..0x80000004), untrimmed.
  virtual std::optional<std::string> ProcessorBrand() const = 0;
  // The processor's base frequency in MHz from CPUID leaf 0x16.
  virtual std::optional<std::uint32_t> ProcessorBaseClock() const = 0;
  // The number of online logical processors; at least 1.
  virtual std::uint32_t OnlineProcessorCount() const = 0;
  // Total memory of the NVIDIA adapter at a PCI address ("0000:0a:00.0"),
  // from NVML where the driver provides it.
  virtual std::optional<std::uint64_t> NvidiaMemory(std::string_view pciAddress) const = 0;
  // The local memory of the GPU behind a DRM render node ("renderD128"), as
  // its driver's memory-region query reports it (i915, xe); nullopt for a GPU
  // without memory of its own or another driver.
  virtual std::optional<std::uint64_t> DeviceLocalMemory(std::string_view renderNode) const = 0;
};

}  // namespace quellor
