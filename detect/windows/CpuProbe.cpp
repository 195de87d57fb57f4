#include "detect/windows/CpuProbe.h"

#include "detect/windows/Registry.h"

namespace quellor {

ProcessorRegistryFacts ReadProcessorRegistry(HKEY root, const char* path) {
  const RegistryKey key(root, path);
  ProcessorRegistryFacts facts;
  if (!key.IsOpen()) return facts;
  facts.Name = key.ReadText("ProcessorNameString");
  facts.ClockMHz = key.ReadNumber("~MHz");
  return facts;
}

std::uint32_t CountLogicalProcessors() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

}  // namespace quellor
