#include "detect/DetectionRun.h"

#include "detect/DiskSerial.h"
#include "detect/WmiQueryRunner.h"

namespace quellor {

Json::Value RunDetection(HardwareSummary& summary, IDetectionPlatform& platform) {
  std::unique_ptr<IQueryService> service = platform.ConnectQueryService();
  if (!service) return Json::Value("");

  // An empty object, so that a run that finds nothing still yields "{...}".
  Json::Value report(Json::objectValue);

  // The caption and the architecture are asked for separately: when the
  // second query fails, the class becomes null although the first succeeded.
  RunWmiQuery(*service, report, summary, "Win32_OperatingSystem", {"Caption"});
  RunWmiQuery(*service, report, summary, "Win32_OperatingSystem", {"OSArchitecture"});
  RunWmiQuery(*service, report, summary, "Win32_VideoController", {"Caption", "AdapterRAM", "VideoMemoryType"});
  RunWmiQuery(*service, report, summary, "Win32_PhysicalMemory", {"Tag", "Capacity"});

  ReadDiskSerial(report, platform);

  if (std::optional<std::string> version = platform.ReadDirectXVersion()) {
    report["DirectX"]["Version"] = *version;
  }

  if (std::optional<std::string> name = platform.ReadProcessorName()) {
    report["cpu"]["name"] = *name;
    summary.CpuName = platform.SummaryText(*name);
  }
  if (std::optional<std::uint32_t> clock = platform.ReadProcessorClock()) {
    report["cpu"]["clock"] = static_cast<Json::Int>(*clock);
  }
  report["cpu"]["core"] = static_cast<Json::Int>(platform.ReadProcessorCount());

  service.reset();
  return report;
}

}  // namespace quellor
