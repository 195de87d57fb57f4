#include "detect/linux/LinuxDetectionPlatform.h"

#include "detect/MachineText.h"
#include "detect/linux/DiskProbe.h"
#include "detect/linux/LinuxQueryService.h"
#include "detect/linux/NetProbe.h"

#include <fcntl.h>
#include <unistd.h>

namespace quellor {

void LinuxDetectionPlatform::Note(std::string text) const {
  if (m_notes) m_notes->push_back(std::move(text));
}

std::unique_ptr<IQueryService> LinuxDetectionPlatform::ConnectQueryService() {
  // The root must be a directory whose entries can be listed.
  const int fd = m_root.Open("", O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    Note("detection: " + m_root.Path().string() + " is not a readable directory");
    return nullptr;
  }
  ::close(fd);
  return std::make_unique<LinuxQueryService>(m_root, m_facts, m_notes);
}

std::optional<std::string> LinuxDetectionPlatform::ReadFirstDriveSerial() {
  std::optional<std::string> serial = ProbeFirstDriveSerial(m_root);
  if (!serial) {
    Note("drives: no physical drive in " + (m_root / "sys/block").string() +
         " (removable media other than the system disk do not count)");
    return std::nullopt;
  }
  return MachineSerialText(*serial);
}

std::string LinuxDetectionPlatform::ReadAdapterAddress() { return quellor::ReadAdapterAddress(m_root); }

const ProcessorFacts& LinuxDetectionPlatform::Processor() {
  if (!m_processor) {
    m_processor = ProbeProcessor(m_root, m_facts);
    if (!m_processor->name) {
      Note("processor: no brand string from CPUID and no model name in " + (m_root / "proc/cpuinfo").string());
    }
    if (!m_processor->clockMHz) {
      Note("processor: no clock from cpufreq, ACPI CPPC, CPUID, the name or " + (m_root / "proc/cpuinfo").string());
    }
  }
  return *m_processor;
}

std::optional<std::string> LinuxDetectionPlatform::ReadProcessorName() {
  const std::optional<std::string>& name = Processor().name;
  if (!name) return std::nullopt;
  return MachineText(*name);
}

std::optional<std::uint32_t> LinuxDetectionPlatform::ReadProcessorClock() { return Processor().clockMHz; }

std::uint32_t LinuxDetectionPlatform::ReadProcessorCount() { return Processor().count; }

}  // namespace quellor
