// MD5 throughput of our digest against OpenSSL's on the same buffers in the
// same run. Besides Google Benchmark's own table, prints the ratio for each
// size at the end (goal: at least 0.9 of OpenSSL's speed at 1 MiB).
//
// OpenSSL 3 marks the low-level MD5 calls deprecated; the one-shot EVP call
// would add its own per-call overhead, so the classic ones are used on purpose.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "submit/Md5.h"

namespace {

std::vector<unsigned char> Buffer(std::size_t size) {
  std::vector<unsigned char> buffer(size);
  std::uint32_t state = 0x12345678;
  for (auto& byte : buffer) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<unsigned char>(state >> 24);
  }
  return buffer;
}

quellor::Md5Digest Ours(const std::vector<unsigned char>& buffer) {
  quellor::Md5Context context;
  quellor::Md5Init(context);
  quellor::Md5Update(context, buffer.data(), buffer.size());
  return quellor::Md5Final(context);
}

quellor::Md5Digest Theirs(const std::vector<unsigned char>& buffer) {
  quellor::Md5Digest digest;
  MD5_CTX context;
  MD5_Init(&context);
  MD5_Update(&context, buffer.data(), buffer.size());
  MD5_Final(digest.data(), &context);
  return digest;
}

void BM_Md5Ours(benchmark::State& state) {
  const auto buffer = Buffer(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Ours(buffer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Md5OpenSsl(benchmark::State& state) {
  const auto buffer = Buffer(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Theirs(buffer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_Md5Ours)->Arg(64)->Arg(1024)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_Md5OpenSsl)->Arg(64)->Arg(1024)->Arg(64 << 10)->Arg(1 << 20);

// Interleaved rounds of both on one buffer, best round of each, so that
// frequency changes and neighbours on the machine hit both alike.
template <typename Digest>
double BestSeconds(const std::vector<unsigned char>& buffer, int repetitions, Digest digest) {
  double best = 1e30;
  for (int round = 0; round < repetitions; ++round) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(digest(buffer));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count());
  }
  return best;
}

void PrintRatios() {
  std::printf("\nMD5 throughput, ours against OpenSSL (same buffers, same run, best of rounds)\n");
  std::printf("%10s %14s %14s %8s\n", "size", "ours MB/s", "OpenSSL MB/s", "ratio");
  for (const std::size_t size : {std::size_t{1024}, std::size_t{64} << 10, std::size_t{1} << 20}) {
    const auto buffer = Buffer(size);
    if (Ours(buffer) != Theirs(buffer)) {
      std::printf("%10zu digests differ!\n", size);
      continue;
    }
    const int inner = static_cast<int>(std::max<std::size_t>(1, (std::size_t{4} << 20) / size));
    double ours = 1e30;
    double theirs = 1e30;
    for (int round = 0; round < 30; ++round) {
      ours = std::min(ours, BestSeconds(buffer, 1, [&](const auto& b) {
                        quellor::Md5Digest d{};
                        for (int i = 0; i < inner; ++i) d = Ours(b);
                        return d;
                      }));
      theirs = std::min(theirs, BestSeconds(buffer, 1, [&](const auto& b) {
                          quellor::Md5Digest d{};
                          for (int i = 0; i < inner; ++i) d = Theirs(b);
                          return d;
                        }));
    }
    const double bytes = static_cast<double>(size) * inner;
    std::printf("%10zu %14.1f %14.1f %8.3f\n", size, bytes / ours / 1e6, bytes / theirs / 1e6, theirs / ours);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  return 0;
}
