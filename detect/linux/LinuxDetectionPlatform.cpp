#include "detect/linux/LinuxDetectionPlatform.h"

#include "detect/linux/DiskProbe.h"
#include "detect/linux/LinuxQueryService.h"
#include "detect/linux/NetProbe.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quellor {

std::unique_ptr<IQueryService> LinuxDetectionPlatform::ConnectQueryService() {
  struct stat status;
  if (::stat(m_root.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      ::access(m_root.c_str(), R_OK | X_OK) != 0) {
    return nullptr;
  }
  return std::make_unique<LinuxQueryService>(m_root, m_facts);
}

std::optional<std::string> LinuxDetectionPlatform::ReadFirstDriveSerial() {
  return ProbeFirstDriveSerial(m_root);
}

std::string LinuxDetectionPlatform::ReadAdapterAddress() {
  return quellor::ReadAdapterAddress(m_root);
}

const ProcessorFacts& LinuxDetectionPlatform::Processor() {
  if (!m_processor) m_processor = ProbeProcessor(m_root, m_facts);
  return *m_processor;
}

std::optional<std::string> LinuxDetectionPlatform::ReadProcessorName() { return Processor().Name; }

std::optional<std::uint32_t> LinuxDetectionPlatform::ReadProcessorClock() {
  return Processor().ClockMHz;
}

std::uint32_t LinuxDetectionPlatform::ReadProcessorCount() { return Processor().Count; }

}  // namespace quellor
