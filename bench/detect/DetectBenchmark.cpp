// Wall time of whole detection runs. Goal: one run under 5 ms.

#include "detect/Detection.h"
#include "detect/linux/PciIdDatabase.h"
#include "detect/linux/MachineRoot.h"

#include <benchmark/benchmark.h>

namespace quellor {
namespace {

void RunDetectionOn(benchmark::State& state, const std::filesystem::path& root) {
  DetectionSources sources;
  sources.Root = root;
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
  RunDetectionOn(state,
                 std::filesystem::path(QUELLOR_SOURCE_DIR) / "tests/detect/fixtures/amd-hybrid-laptop");
}
BENCHMARK(BM_RunDetectionFixtureAmdHybridLaptop)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One adapter's names from the system's pci.ids, opening the database each
// time as a run does. Intel is listed near the end of the file.
void BM_PciIdLookupIntel(benchmark::State& state) {
  for (auto _ : state) {
    PciIdDatabase database(MachineRoot("/") / "usr/share/misc/pci.ids");
    benchmark::DoNotOptimize(database.Lookup(0x8086, 0x9a49));
  }
}
BENCHMARK(BM_PciIdLookupIntel)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PciIdLookupNvidia(benchmark::State& state) {
  for (auto _ : state) {
    PciIdDatabase database(MachineRoot("/") / "usr/share/misc/pci.ids");
    benchmark::DoNotOptimize(database.Lookup(0x10de, 0x2504));
  }
}
BENCHMARK(BM_PciIdLookupNvidia)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quellor
