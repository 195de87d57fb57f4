#pragma once

#include "detect/DetectionPlatform.h"
#include "detect/windows/CpuProbe.h"
#include "detect/windows/DiskProbeNative.h"
#include "detect/windows/WmiNative.h"
#include "native/CodePageNative.h"

#include <optional>
#include <string>
#include <vector>

namespace quellor {

// The detection platform of Windows: WMI for the operating system, the video
// adapters and the memory modules, the registry for DirectX and the
// processor, GetSystemInfo for the processor count, the storage query for the
// drive serial and the IP Helper for the adapter address. Its texts are in
// the ANSI code page; the summary gets them as UTF-8.
class WindowsDetectionPlatform : public IDetectionPlatform {
 public:
  // Tests replace what Wine lacks: the WMI namespace (one that does not exist
  // makes the connection fail), the drive calls, and the code page whose
  // text the summary converts (the system's ANSI code page otherwise).
  struct Options {
    const wchar_t* wmiNamespace = kHardwareNamespace;
    const DriveCalls* drives = nullptr;
    unsigned codePage = kAnsiCodePage;
  };

  // notes, when set, receives a line for each area that found nothing.
  explicit WindowsDetectionPlatform(std::vector<std::string>* notes = nullptr)
      : WindowsDetectionPlatform(Options{}, notes) {}
  WindowsDetectionPlatform(Options options, std::vector<std::string>* notes = nullptr)
      : m_options(options), m_notes(notes) {}

  std::unique_ptr<IQueryService> ConnectQueryService() override;
  std::optional<std::string> ReadFirstDriveSerial() override;
  std::string ReadAdapterAddress() override;
  std::optional<std::string> ReadDirectXVersion() override;
  std::optional<std::string> ReadProcessorName() override;
  std::optional<std::uint32_t> ReadProcessorClock() override;
  std::uint32_t ReadProcessorCount() override;
  std::string SummaryText(std::string_view text) const override;

 private:
  const ProcessorRegistryFacts& Processor();
  void Note(std::string text) const;

  Options m_options;
  std::vector<std::string>* m_notes;
  // The name and the clock come from one opening of the processor key.
  std::optional<ProcessorRegistryFacts> m_processor;
};

}  // namespace quellor
