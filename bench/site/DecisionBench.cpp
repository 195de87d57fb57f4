// The cost of one decision on the tool's real request (the sample report,
// 1.2 KB), and of its parts: what a receiver's thread spends on a
// submission before the store sees it.

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <malloc.h>

#include "site/Digest.h"
#include "site/Report.h"
#include "site/RequestDecision.h"
#include "site/Store.h"

#include <cstdio>
#include <cstring>
#include "submit/SubmissionRequest.h"

namespace {

using namespace quellor;
using namespace quellor::site;

const std::string kRoot = "http://127.0.0.1/";
const std::string kSecret = "BenchBenchBenchBenchBenchBench01";

std::string SampleTarget() {
  Json::Value report;
  Json::Reader().parse(R"json({"DirectX":{"Version":"4.09.00.0904"},"DiskDriver":{"SerialNumber":"S4EWNX0R312345A"},
    "Win32_OperatingSystem":[{"Caption":"Debian GNU/Linux 12 (bookworm)","OSArchitecture":"64-bit"}],
    "Win32_PhysicalMemory":[{"Capacity":"8589934592","Tag":"Physical Memory 0"},{"Capacity":"8589934592","Tag":"Physical Memory 1"}],
    "Win32_VideoController":[{"AdapterRAM":-2147483648,"Caption":"NVIDIA GeForce GTX 1060 6GB","VideoMemoryType":2}],
    "cpu":{"clock":3600,"core":8,"name":"Intel(R) Core(TM) i7-7700 CPU @ 3.60GHz"}})json",
                       report);
  const std::string url = BuildSubmissionUrl(report, "13800138000", "player_1@qq.com", Settings{kRoot, kSecret}, 77);
  return url.substr(kRoot.size() - 1);
}

void BM_DecideRequest(benchmark::State& state) {
  const SiteSettings settings = MakeSiteSettings(kRoot, kSecret, "a machine key of thirty-two bytes");
  const std::string target = SampleTarget();
  for (auto _ : state) {
    Decision decision = DecideRequest("GET", target, settings);
    benchmark::DoNotOptimize(decision);
  }
  state.SetLabel(std::to_string(target.size()) + "-byte target");
}
BENCHMARK(BM_DecideRequest);

void BM_Md5OfReport(benchmark::State& state) {
  const std::string text(1000, 'x');
  for (auto _ : state) benchmark::DoNotOptimize(Md5Hex(text, kSecret));
}
BENCHMARK(BM_Md5OfReport);

void BM_ReadReport(benchmark::State& state) {
  const std::string text =
      R"json({"DirectX":{"Version":"4.09.00.0904"},"DiskDriver":{"SerialNumber":"S4EWNX0R312345A"},"PlayerInfo":{"Email":"a@b.cn","PhoneNumber":"13800138000"},"Win32_OperatingSystem":[{"Caption":"Debian GNU/Linux 12 (bookworm)","OSArchitecture":"64-bit"}],"Win32_PhysicalMemory":[{"Capacity":"8589934592","Tag":"Physical Memory 0"},{"Capacity":"8589934592","Tag":"Physical Memory 1"}],"Win32_VideoController":[{"AdapterRAM":-2147483648,"Caption":"NVIDIA GeForce GTX 1060 6GB","VideoMemoryType":2}],"cpu":{"clock":3600,"core":8,"name":"Intel(R) Core(TM) i7-7700 CPU @ 3.60GHz"}})json"
      "\n";
  for (auto _ : state) {
    Json::Value report;
    benchmark::DoNotOptimize(ReadReport(text, "13800138000", "a@b.cn", report));
    benchmark::DoNotOptimize(ExtractColumns(report));
    benchmark::DoNotOptimize(StoredReportText(report));
  }
}
BENCHMARK(BM_ReadReport);

}  // namespace

namespace {

// One batch of 64 new submissions into a SQLite store, committed and synced:
// the writer thread's work per batch, with the heap kept as quellor-site
// keeps it (SiteMain.cpp).
void BM_SqlitePutBatch(benchmark::State& state) {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  const SiteSettings settings = MakeSiteSettings(kRoot, kSecret, "a machine key of thirty-two bytes");
  const Submission submission = DecideRequest("GET", SampleTarget(), settings).submission;
  const std::string path = std::string(QUELLOR_BINARY_DIR) + "/bench-site-put.db";
  std::remove(path.c_str());
  std::remove((path + "-wal").c_str());
  std::unique_ptr<ISubmissionStore> store = OpenStore("sqlite:" + path);
  std::vector<Arrival> batch(static_cast<std::size_t>(state.range(0)));
  std::int64_t n = 0;
  for (auto _ : state) {
    for (Arrival& arrival : batch) {
      arrival.submission = submission;
      ++n;
      std::memcpy(arrival.submission.requestKey.data(), &n, sizeof n);
      arrival.submission.machineId->at(0) = static_cast<std::uint8_t>(n);
      arrival.receivedMicros = 1798761600LL * 1000000 + n;
    }
    benchmark::DoNotOptimize(store->PutBatch(batch));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  store.reset();
  std::remove(path.c_str());
  std::remove((path + "-wal").c_str());
  std::remove((path + "-shm").c_str());
}
BENCHMARK(BM_SqlitePutBatch)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
