// How long the skin takes to decode: every dialog decodes its background and
// button images when it opens, so this is the start-up cost of the looks.

#include "res/Resources.h"

#include <benchmark/benchmark.h>

#include <array>

namespace quellor {
namespace {

constexpr std::array<unsigned, 29> kImageIds{130, 133, 134, 135, 136, 137, 138, 139, 162, 163,
                                             164, 165, 166, 167, 168, 169, 171, 172, 173, 177,
                                             178, 179, 180, 181, 182, 183, 186, 187, 188};

void DecodeAllImages(benchmark::State& state) {
  std::size_t bytes = 0;
  for (unsigned id : kImageIds) bytes += FindPngResource(id).size();
  for (auto _ : state) {
    for (unsigned id : kImageIds) {
      CImage image = LoadImageFromResource(id);
      benchmark::DoNotOptimize(image.Surface());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["images"] = kImageIds.size();
}
BENCHMARK(DecodeAllImages)->Unit(benchmark::kMillisecond);

void DecodeOneBackground(benchmark::State& state) {
  const unsigned id = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    CImage image = LoadImageFromResource(id);
    benchmark::DoNotOptimize(image.Surface());
  }
}
BENCHMARK(DecodeOneBackground)->Arg(130)->Arg(162)->Arg(166)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quellor
