// quellor-detector with a detection run that lasts until the test lets it
// end, for the test that watches the animation play while a run lasts (the
// animation scenario of detector_x11_test.sh): the run waits for the file
// that QUELLOR_TEST_RUN_RELEASE names to exist (a minute at most), then
// reads a fixture machine.
#include "app/DetectApp.h"
#include "detect/Detection.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace quellor {

namespace {

Json::Value SlowRun(HardwareSummary& summary) {
  const char* release = std::getenv("QUELLOR_TEST_RUN_RELEASE");
  for (int wait = 0; release != nullptr && wait < 1200 && !std::filesystem::exists(release); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  DetectionSources sources;
  sources.root = std::filesystem::path(QUELLOR_SOURCE_DIR) / "tests/detect/fixtures/laptop";
  return RunDetection(summary, sources);
}

}  // namespace

CDetectApp theApp(DetectAppContext{ProcessEnvironment, Settings{}, StartCommandContext{SlowRun, {}}});

}  // namespace quellor
