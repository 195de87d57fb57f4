// How long the skin takes to decode: every dialog decodes its background and
// button images when it opens, so this is the start-up cost of the looks.

#include "res/Resources.h"
#include "ui/ResourceImages.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace quellor {
namespace {

void DecodeAllImages(benchmark::State& state) {
  const std::vector<unsigned> ids = ImageIds();
  std::size_t bytes = 0;
  for (unsigned id : ids) bytes += FindPngResource(id).size();
  for (auto _ : state) {
    for (unsigned id : ids) {
      CImage image = LoadImageFromResource(id);
      benchmark::DoNotOptimize(image.Pixels());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["images"] = ids.size();
}
BENCHMARK(DecodeAllImages)->Unit(benchmark::kMillisecond);

void DecodeOneBackground(benchmark::State& state) {
  const unsigned id = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    CImage image = LoadImageFromResource(id);
    benchmark::DoNotOptimize(image.Pixels());
  }
}
BENCHMARK(DecodeOneBackground)->Arg(130)->Arg(162)->Arg(166)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quellor
