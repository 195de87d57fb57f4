#include "detect/Detection.h"

#include "detect/DetectionRun.h"
#include "detect/windows/WindowsDetectionPlatform.h"

namespace quellor {

bool DetectionReadsMachineTrees() { return false; }

Json::Value RunDetection(HardwareSummary& summary, const DetectionSources& sources) {
  // Only the running machine can be asked; Root and Facts describe Linux trees.
  WindowsDetectionPlatform platform(sources.notes);
  return RunDetection(summary, platform);
}

Json::Value RunDetection(HardwareSummary& summary) { return RunDetection(summary, DetectionSources{}); }

}  // namespace quellor
