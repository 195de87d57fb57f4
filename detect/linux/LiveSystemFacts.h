#pragma once

#include "detect/linux/SystemFacts.h"

namespace quellor {

// System facts of the machine this process runs on.
class LiveSystemFacts : public ISystemFacts {
 public:
  std::optional<std::string> MachineName() const override;
  std::optional<std::string> KernelRelease() const override;
  std::optional<std::string> ProcessorBrand() const override;
  std::optional<std::uint32_t> ProcessorBaseClock() const override;
  std::uint32_t OnlineProcessorCount() const override;
  std::optional<std::uint64_t> NvidiaMemory(std::string_view pciAddress) const override;
};

}  // namespace quellor
