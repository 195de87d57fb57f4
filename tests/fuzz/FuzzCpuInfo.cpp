// proc/cpuinfo as the processor probe reads it, from a tree of its own: the
// first block's "model name" and "cpu MHz", and a clock from the name.

#include "detect/linux/CpuProbe.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class NoFacts : public quellor::ISystemFacts {
 public:
  std::optional<std::string> MachineName() const override { return std::nullopt; }
  std::optional<std::string> KernelRelease() const override { return std::nullopt; }
  std::optional<std::string> ProcessorBrand() const override { return std::nullopt; }
  std::optional<std::uint32_t> ProcessorBaseClock() const override { return std::nullopt; }
  std::uint32_t OnlineProcessorCount() const override { return 1; }
  std::optional<std::uint64_t> NvidiaMemory(std::string_view) const override { return std::nullopt; }
  std::optional<std::uint64_t> DeviceLocalMemory(std::string_view) const override { return std::nullopt; }
};

// A tree holding proc/cpuinfo alone, in memory-backed storage where there is;
// removed at exit.
char g_tree[64];

const char* Tree() {
  if (g_tree[0] == '\0') {
    std::snprintf(g_tree, sizeof g_tree, "%s/quellor-fuzz-cpuinfo-XXXXXX",
                  ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    if (!::mkdtemp(g_tree)) std::abort();
    ::mkdir((std::string(g_tree) + "/proc").c_str(), 0700);
    std::atexit([] {
      ::unlink((std::string(g_tree) + "/proc/cpuinfo").c_str());
      ::rmdir((std::string(g_tree) + "/proc").c_str());
      ::rmdir(g_tree);
    });
  }
  return g_tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  {
    std::ofstream file(std::string(Tree()) + "/proc/cpuinfo", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static const NoFacts facts;
  const quellor::ProcessorFacts processor = quellor::ProbeProcessor(Tree(), facts);
  if (processor.clockMHz && (*processor.clockMHz == 0 || *processor.clockMHz > 0x7FFFFFFF)) {
    std::abort();
  }
  if (processor.name) quellor::ClockFromBrand(*processor.name);
  return 0;
}
