#include "detect/windows/WindowsDetectionPlatform.h"

#include "detect/windows/DirectXProbe.h"
#include "detect/windows/NetProbeNative.h"
#include "detect/windows/SystemInfoNative.h"
#include "detect/windows/WmiQueryService.h"

namespace quellor {

void WindowsDetectionPlatform::Note(std::string text) const {
  if (m_notes) m_notes->push_back(std::move(text));
}

std::unique_ptr<IQueryService> WindowsDetectionPlatform::ConnectQueryService() {
  return ConnectWmi(m_options.wmiNamespace, m_notes, m_options.codePage);
}

std::optional<std::string> WindowsDetectionPlatform::ReadFirstDriveSerial() {
  std::optional<std::string> serial = ProbeFirstDriveSerial(m_options.drives);
  if (!serial) Note("drives: no \\\\.\\PhysicalDrive0 to 15 answered IOCTL_STORAGE_QUERY_PROPERTY");
  return serial;
}

std::string WindowsDetectionPlatform::ReadAdapterAddress() { return ReadFirstAdapterAddress(); }

std::optional<std::string> WindowsDetectionPlatform::ReadDirectXVersion() {
  std::optional<std::string> version = quellor::ReadDirectXVersion();
  if (!version) Note(std::string("DirectX: no Version in HKEY_LOCAL_MACHINE\\") + kDirectXKey);
  return version;
}

const ProcessorRegistryFacts& WindowsDetectionPlatform::Processor() {
  if (!m_processor) {
    m_processor = ReadProcessorRegistry();
    if (!m_processor->name) {
      Note(std::string("processor: no ProcessorNameString in HKEY_LOCAL_MACHINE\\") + kProcessorKey);
    }
    if (!m_processor->clockMHz) {
      Note(std::string("processor: no ~MHz in HKEY_LOCAL_MACHINE\\") + kProcessorKey);
    }
  }
  return *m_processor;
}

std::optional<std::string> WindowsDetectionPlatform::ReadProcessorName() { return Processor().name; }

std::optional<std::uint32_t> WindowsDetectionPlatform::ReadProcessorClock() { return Processor().clockMHz; }

std::uint32_t WindowsDetectionPlatform::ReadProcessorCount() { return CountLogicalProcessors(); }

std::string WindowsDetectionPlatform::SummaryText(std::string_view text) const {
  return Utf8FromCodePage(text, m_options.codePage);
}

}  // namespace quellor
