#pragma once

#include "detect/linux/SystemFacts.h"

#include <memory>

namespace quellor {

// System facts of the machine this process runs on.
class LiveSystemFacts : public ISystemFacts {
 public:
  LiveSystemFacts();
  ~LiveSystemFacts() override;
  LiveSystemFacts(const LiveSystemFacts&) = delete;
  LiveSystemFacts& operator=(const LiveSystemFacts&) = delete;

  std::optional<std::string> MachineName() const override;
  std::optional<std::string> KernelRelease() const override;
  std::optional<std::string> ProcessorBrand() const override;
  std::optional<std::uint32_t> ProcessorBaseClock() const override;
  std::uint32_t OnlineProcessorCount() const override;
  // NVML is loaded on the first call and shut down with this object, so that
  // several NVIDIA adapters share one initialisation, which is slow.
  std::optional<std::uint64_t> NvidiaMemory(std::string_view pciAddress) const override;
  // Opens /dev/dri/<renderNode> for the query.
  std::optional<std::uint64_t> DeviceLocalMemory(std::string_view renderNode) const override;

 private:
  class NvmlSession;
  mutable std::unique_ptr<NvmlSession> m_nvml;
  mutable bool m_nvmlTried = false;
};

}  // namespace quellor
