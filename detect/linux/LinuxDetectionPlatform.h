#pragma once

#include "detect/DetectionPlatform.h"
#include "detect/linux/CpuProbe.h"
#include "detect/linux/MachineRoot.h"
#include "detect/linux/SystemFacts.h"

#include <optional>
#include <string>
#include <vector>

namespace quellor {

// The detection platform of Linux: every file below root, system-call facts
// from facts (which must outlive the platform).
class LinuxDetectionPlatform : public IDetectionPlatform {
 public:
  // notes, when set, receives a line for each area that found nothing.
  LinuxDetectionPlatform(MachineRoot root, const ISystemFacts& facts, std::vector<std::string>* notes = nullptr)
      : m_root(std::move(root)), m_facts(facts), m_notes(notes) {}

  // Fails when root is not a directory this process can read.
  std::unique_ptr<IQueryService> ConnectQueryService() override;
  std::optional<std::string> ReadFirstDriveSerial() override;
  std::string ReadAdapterAddress() override;
  // Linux has no DirectX.
  std::optional<std::string> ReadDirectXVersion() override { return std::nullopt; }
  std::optional<std::string> ReadProcessorName() override;
  std::optional<std::uint32_t> ReadProcessorClock() override;
  std::uint32_t ReadProcessorCount() override;

 private:
  const ProcessorFacts& Processor();
  void Note(std::string text) const;

  MachineRoot m_root;
  const ISystemFacts& m_facts;
  std::vector<std::string>* m_notes;
  std::optional<ProcessorFacts> m_processor;
};

}  // namespace quellor
