#pragma once

#include "detect/QueryService.h"
#include "detect/linux/MachineRoot.h"
#include "detect/linux/OsProbe.h"
#include "detect/linux/SystemFacts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quellor {

// Answers the three query classes of a detection run from the Linux probes,
// each property in the type that Windows' WMI delivers it in:
//   Win32_OperatingSystem  one instance: Caption, OSArchitecture (text)
//   Win32_VideoController  one per display adapter: Caption (text),
//                          AdapterRAM (VT_I4, VT_NULL when unknown) and
//                          VideoMemoryType (VT_I4)
//   Win32_PhysicalMemory   one per populated slot: Tag, Capacity (text)
// A fact that its probe could not find makes Get fail for that property.
// Any other class fails with WBEM_E_INVALID_CLASS, a query for no property
// with WBEM_E_INVALID_QUERY, as WMI refuses it.
class LinuxQueryService : public IQueryService {
 public:
  // facts must outlive the service.
  // notes, when set, receives a line for each class that found nothing.
  LinuxQueryService(MachineRoot root, const ISystemFacts& facts, std::vector<std::string>* notes = nullptr)
      : m_root(std::move(root)), m_facts(facts), m_notes(notes) {}

  HRESULT ExecQuery(std::string_view className, const std::vector<std::string>& properties,
                    std::unique_ptr<IQueryEnumerator>& enumerator) override;

 private:
  MachineRoot m_root;
  const ISystemFacts& m_facts;
  std::vector<std::string>* m_notes;
  // The caption and the architecture come in two queries; probe once.
  std::optional<OperatingSystemFacts> m_operatingSystem;

  void Note(std::string text) const;
};

// The AdapterRAM value Windows reports for an adapter memory size: the size
// as a 32-bit signed number, and 0xFFF00000 (-1048576) for 4 GiB or more.
std::int32_t AdapterRamOf(std::uint64_t memoryBytes);

}  // namespace quellor
