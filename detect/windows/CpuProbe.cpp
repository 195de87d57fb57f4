#include "detect/windows/CpuProbe.h"

namespace quellor {

ProcessorRegistryFacts ReadProcessorRegistry(RegistryRoot root, const char* path) {
  const RegistryKey key(root, path);
  ProcessorRegistryFacts facts;
  if (!key.IsOpen()) return facts;
  facts.name = key.ReadText("ProcessorNameString");
  facts.clockMHz = key.ReadNumber("~MHz");
  return facts;
}

}  // namespace quellor
