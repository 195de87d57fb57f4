#include "detect/windows/CpuProbe.h"

namespace quellor {

ProcessorRegistryFacts ReadProcessorRegistry(RegistryRoot root, const char* path) {
  const RegistryKey key(root, path);
  ProcessorRegistryFacts facts;
  if (!key.IsOpen()) return facts;
  facts.Name = key.ReadText("ProcessorNameString");
  facts.ClockMHz = key.ReadNumber("~MHz");
  return facts;
}

}  // namespace quellor
