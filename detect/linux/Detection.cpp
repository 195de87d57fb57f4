#include "detect/Detection.h"

#include "detect/DetectionRun.h"
#include "detect/linux/LinuxDetectionPlatform.h"
#include "detect/linux/LiveSystemFacts.h"
#include "detect/linux/TreeSystemFacts.h"

#include <memory>

namespace quellor {

bool DetectionReadsMachineTrees() { return true; }

Json::Value RunDetection(HardwareSummary& summary, const DetectionSources& sources) {
  std::unique_ptr<ISystemFacts> ownFacts;
  const ISystemFacts* facts = sources.facts;
  if (!facts) {
    if (sources.root.lexically_normal() == "/") {
      ownFacts = std::make_unique<LiveSystemFacts>();
    } else {
      ownFacts = std::make_unique<TreeSystemFacts>(sources.root);
    }
    facts = ownFacts.get();
  }
  LinuxDetectionPlatform platform(sources.root, *facts, sources.notes);
  return RunDetection(summary, platform);
}

Json::Value RunDetection(HardwareSummary& summary) { return RunDetection(summary, DetectionSources{}); }

}  // namespace quellor
