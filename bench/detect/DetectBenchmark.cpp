// Wall time of whole detection runs. Goal: one run under 5 ms.

#include "detect/Detection.h"
#include "detect/linux/MachineRoot.h"
#include "detect/linux/PciIdDatabase.h"
#include "tests/detect/BlockTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace quellor {
namespace {

void RunDetectionOn(benchmark::State& state, const std::filesystem::path& root) {
  DetectionSources sources;
  sources.root = root;
  for (auto _ : state) {
    HardwareSummary summary;
    benchmark::DoNotOptimize(RunDetection(summary, sources));
  }
}

void BM_RunDetectionThisMachine(benchmark::State& state) { RunDetectionOn(state, "/"); }
BENCHMARK(BM_RunDetectionThisMachine)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RunDetectionFixtureDesktop(benchmark::State& state) {
  RunDetectionOn(state, std::filesystem::path(QUELLOR_SOURCE_DIR) / "tests/detect/fixtures/desktop");
}
BENCHMARK(BM_RunDetectionFixtureDesktop)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Hybrid graphics with DRM cards, drives chosen through the root mount.
void BM_RunDetectionFixtureAmdHybridLaptop(benchmark::State& state) {
  RunDetectionOn(state, std::filesystem::path(QUELLOR_SOURCE_DIR) / "tests/detect/fixtures/amd-hybrid-laptop");
}
BENCHMARK(BM_RunDetectionFixtureAmdHybridLaptop)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Whole runs over trees that grow in one direction; each prints its growth
// (BigO) and the cost per item (the slope's coefficient, in microseconds).
// Display adapters on one bus (up to 256 functions fit): Radeon GPUs, each
// asking whether its bus holds one of AMD's processor functions.
void BM_RunDetectionAdaptersOnOneBus(benchmark::State& state) {
  TempTree tree;
  for (int index = 0; index < state.range(0); ++index) {
    char address[32];
    std::snprintf(address, sizeof address, "0000:03:%02x.%x", index / 8, index % 8);
    const std::string directory = std::string("sys/bus/pci/devices/") + address + "/";
    tree.Write(directory + "class", "0x030000\n");
    tree.Write(directory + "vendor", "0x1002\n");
    tree.Write(directory + "device", "0x747e\n");
  }
  RunDetectionOn(state, tree.Root());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RunDetectionAdaptersOnOneBus)
    ->Arg(1)
    ->Arg(16)
    ->Arg(128)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// SATA disks, / on the last one: every drive is listed, ordered and looked
// at before the system disk is found.
void BM_RunDetectionDisks(benchmark::State& state) {
  BlockTree tree;
  const int disks = static_cast<int>(state.range(0));
  for (int index = 0; index < disks; ++index) {
    tree.AddDisk(ScsiDiskName(index), AtaPort(index + 1), "8:" + std::to_string(16 * index));
  }
  const std::string system = ScsiDiskName(disks - 1);
  tree.AddPartition(system, system + "2", "8:" + std::to_string(16 * (disks - 1) + 2));
  tree.MountRoot("8:" + std::to_string(16 * (disks - 1) + 2), "ext4", "/dev/" + system + "2");
  RunDetectionOn(state, tree.Root());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RunDetectionDisks)
    ->Arg(1)
    ->Arg(32)
    ->Arg(256)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// One adapter's names from the system's pci.ids, opening and mapping the
// database each time as a run does for its first adapter (the machine's root
// is opened once per run). Goal: under 50 us per adapter. Intel's block is
// the largest (over a quarter of the file), NVIDIA's and AMD's come next; the
// devices are those of common graphics cards. 9a49 lies near the end of
// Intel's block, so most of the block is read to tell that no other
// vendor's line comes before it.
void PciIdLookup(benchmark::State& state, std::uint16_t vendor, std::uint16_t device) {
  const MachineRoot root("/");
  for (auto _ : state) {
    PciIdDatabase database(root / "usr/share/misc/pci.ids");
    benchmark::DoNotOptimize(database.Lookup(vendor, device));
  }
}

// The lookup alone, the database mapped once: what each further adapter of
// a run costs.
void PciIdLookupMapped(benchmark::State& state, std::uint16_t vendor, std::uint16_t device) {
  PciIdDatabase database(MachineRoot("/") / "usr/share/misc/pci.ids");
  for (auto _ : state) benchmark::DoNotOptimize(database.Lookup(vendor, device));
}

#define QUELLOR_PCI_ID_CASES(function)                                                                    \
  BENCHMARK_CAPTURE(function, Intel_9a49, 0x8086, 0x9a49)->Unit(benchmark::kMicrosecond)->UseRealTime();  \
  BENCHMARK_CAPTURE(function, Intel_0046, 0x8086, 0x0046)->Unit(benchmark::kMicrosecond)->UseRealTime();  \
  BENCHMARK_CAPTURE(function, Nvidia_2504, 0x10de, 0x2504)->Unit(benchmark::kMicrosecond)->UseRealTime(); \
  BENCHMARK_CAPTURE(function, Amd_73bf, 0x1002, 0x73bf)->Unit(benchmark::kMicrosecond)->UseRealTime();    \
  BENCHMARK_CAPTURE(function, Virtio_1050, 0x1af4, 0x1050)->Unit(benchmark::kMicrosecond)->UseRealTime()
QUELLOR_PCI_ID_CASES(PciIdLookup);
QUELLOR_PCI_ID_CASES(PciIdLookupMapped);

}  // namespace
}  // namespace quellor
