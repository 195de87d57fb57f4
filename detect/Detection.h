#pragma once

// Entry points of the hardware detection.
//
//   HardwareSummary summary;                      // MemoryTotal = 0
//   Json::Value report = RunDetection(summary);   // this machine
//   summary.MemoryText = FormatMemoryText(summary.MemoryTotal);
//   std::string text = WriteCompactJson(report);  // submit/CompactJsonWriter.h
//
// The report is an object with, where their probes found something,
//   "DiskDriver"            {"SerialNumber": string}
//   "Win32_OperatingSystem" [{"Caption": string, "OSArchitecture": string}]
//   "Win32_PhysicalMemory"  [{"Capacity": decimal string, "Tag": string}, ...]
//   "Win32_VideoController" [{"AdapterRAM": int32, "Caption": string,
//                             "VideoMemoryType": int32}, ...]
//   "cpu"                   {"clock": int32 MHz, "core": int32, "name": string}
// and always "cpu"/"core"; on Windows also "DirectX" {"Version": string}.
// A member whose source is not readable is left out quietly. When detection
// cannot start at all (Linux: the root is not a readable directory; Windows:
// COM or WMI cannot be set up) the report is the JSON string "" instead of an
// object and the summary is left untouched.
// The report's strings are UTF-8 without control characters on Linux
// (detect/MachineText.h) and in the ANSI code page on Windows, where
// detect/windows/ asks WMI, the registry and the device interfaces; the
// summary's are UTF-8 on both (HardwareSummary.h).
//
// The run is synchronous and blocks its thread: the windows run it on a
// worker thread (COM's multithreaded apartment there on Windows, while the
// window thread keeps its own). On Linux it reads small files (dozens; a few
// hundred where memory size comes from the memory blocks); it takes well
// under a millisecond to a few, and never waits on the network. Only two
// facts ask a GPU driver: NVML for a GPU that NVIDIA's driver runs (loaded on
// demand) and the local-memory query on a discrete Intel GPU's render node.
// On Windows the WMI queries take most of the time.

#include "detect/HardwareSummary.h"

#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quellor {

class ISystemFacts;

// Where one run takes its facts from.
struct DetectionSources {
  // Every file is read below this directory: "/" for this machine, a copied
  // or hand-made sysfs/procfs tree otherwise (quellor-report --root DIR),
  // resolved as if it were "/": no link leads out of it.
  std::filesystem::path root = "/";
  // Facts that come from system calls (uname, CPUID, the online processor
  // count, NVML, DRM memory queries). Null chooses by root: the live system for "/", otherwise
  // the tree itself (proc/sys/kernel/arch, proc/sys/kernel/osrelease,
  // proc/cpuinfo, sys/devices/system/cpu/online), so that one tree describes
  // a whole machine. Tests may pass their own (detect/linux/SystemFacts.h);
  // it must outlive the run.
  const ISystemFacts* facts = nullptr;
  // When set, receives one short line for each area that found nothing,
  // naming the files or calls it tried ("drives: no physical drive in
  // /sys/block"), for people reading quellor-report's output. The report
  // itself never carries them.
  std::vector<std::string>* notes = nullptr;
};

// Detects the machine described by sources and returns the report; fills
// summary.CpuName, GpuName, OsName and adds the modules' capacities to
// summary.MemoryTotal. MemoryText is left to the caller (FormatMemoryText).
Json::Value RunDetection(HardwareSummary& summary, const DetectionSources& sources);

// Detects this machine (root "/", live system facts).
Json::Value RunDetection(HardwareSummary& summary);

// Whether this build reads machine trees below DetectionSources::root (the
// Linux build does). The Windows build asks the running system only and
// ignores root and facts.
bool DetectionReadsMachineTrees();

}  // namespace quellor
