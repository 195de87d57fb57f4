#pragma once

#include "detect/DetectionPlatform.h"
#include "detect/HardwareSummary.h"

#include <json/value.h>

namespace quellor {

// One detection run over the given platform (see Detection.h for the entry
// points that pick the platform). Steps, in order: connect the query service
// (failure: the report is the JSON string "" and nothing else runs); the
// queries for the operating system's caption, its architecture, the video
// adapters and the memory modules; the disk serial probe; the DirectX
// version; the processor's name and clock; the processor count; release of
// the service. Fills summary.CpuName, OsName, GpuName and adds to
// MemoryTotal; MemoryText is the caller's to form.
Json::Value RunDetection(HardwareSummary& summary, IDetectionPlatform& platform);

}  // namespace quellor
