// quellor-detector with a detection run that takes three seconds, for the
// test that watches the animation play while a run lasts (the animation
// scenario of detector_x11_test.sh). The run then reads a fixture machine.
#include "app/DetectApp.h"
#include "detect/Detection.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace quellor {

namespace {

Json::Value SlowRun(HardwareSummary& summary) {
  std::this_thread::sleep_for(std::chrono::seconds(3));
  DetectionSources sources;
  sources.Root = std::filesystem::path(QUELLOR_SOURCE_DIR) / "tests/detect/fixtures/laptop";
  return RunDetection(summary, sources);
}

}  // namespace

CDetectApp theApp(DetectAppContext{ProcessEnvironment, Settings{}, StartCommandContext{SlowRun, {}}});

}  // namespace quellor
