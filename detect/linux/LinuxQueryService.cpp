#include "detect/linux/LinuxQueryService.h"

#include "detect/MachineText.h"
#include "detect/linux/GpuProbe.h"
#include "detect/linux/MemoryProbe.h"
#include "detect/linux/SysfsFiles.h"

#include <map>
#include <string>
#include <vector>

namespace quellor {

namespace {

constexpr std::int32_t kVideoMemoryTypeUnknown = 2;
// No memory module comes near 256 TiB; a size beyond it is a damaged record.
constexpr std::uint64_t kMaximumModuleBytes = std::uint64_t{1} << 48;

class PropertyBag : public IQueryObject {
 public:
  void Set(std::string name, Variant value) { m_properties[std::move(name)] = std::move(value); }

  HRESULT Get(std::string_view property, Variant& value) const override {
    const auto found = m_properties.find(property);
    if (found == m_properties.end()) return WBEM_E_NOT_FOUND;
    value = found->second;
    return S_OK;
  }

 private:
  std::map<std::string, Variant, std::less<>> m_properties;
};

class InstanceList : public IQueryEnumerator {
 public:
  explicit InstanceList(std::vector<PropertyBag> instances) : m_instances(std::move(instances)) {}

  std::unique_ptr<IQueryObject> Next() override {
    if (m_next >= m_instances.size()) return nullptr;
    return std::make_unique<PropertyBag>(std::move(m_instances[m_next++]));
  }

 private:
  std::vector<PropertyBag> m_instances;
  size_t m_next = 0;
};

}  // namespace

std::int32_t AdapterRamOf(std::uint64_t memoryBytes) {
  // Win32_VideoController.AdapterRAM is a uint32; adapters of 4 GiB and more
  // report 0xFFF00000 there.
  const std::uint32_t value = memoryBytes >= (1ULL << 32) ? 0xFFF00000u : static_cast<std::uint32_t>(memoryBytes);
  return static_cast<std::int32_t>(value);
}

void LinuxQueryService::Note(std::string text) const {
  if (m_notes) m_notes->push_back(std::move(text));
}

HRESULT LinuxQueryService::ExecQuery(std::string_view className, const std::vector<std::string>& properties,
                                     std::unique_ptr<IQueryEnumerator>& enumerator) {
  if (properties.empty()) return WBEM_E_INVALID_QUERY;

  std::vector<PropertyBag> instances;
  if (className == "Win32_OperatingSystem") {
    if (!m_operatingSystem) {
      m_operatingSystem = ProbeOperatingSystem(m_root, m_facts);
      if (!m_operatingSystem->caption) {
        Note("operating system: no PRETTY_NAME in " + (m_root / "etc/os-release").string() + " or " +
             (m_root / "usr/lib/os-release").string() + ", and no kernel release");
      }
      if (!m_operatingSystem->architecture) Note("operating system: no machine name from uname");
    }
    PropertyBag system;
    if (m_operatingSystem->caption) {
      system.Set("Caption", Variant::Text(MachineText(*m_operatingSystem->caption)));
    }
    if (m_operatingSystem->architecture) {
      system.Set("OSArchitecture", Variant::Text(*m_operatingSystem->architecture));
    }
    instances.push_back(std::move(system));
  } else if (className == "Win32_VideoController") {
    for (const VideoAdapterFacts& facts : ProbeVideoAdapters(m_root, m_facts)) {
      PropertyBag adapter;
      adapter.Set("Caption", Variant::Text(MachineText(facts.caption)));
      // An unknown size is what WMI reports as null, which the report stores as 0.
      adapter.Set("AdapterRAM",
                  facts.memoryBytes ? Variant::Integer(VT_I4, AdapterRamOf(*facts.memoryBytes)) : Variant::Null());
      adapter.Set("VideoMemoryType", Variant::Integer(VT_I4, kVideoMemoryTypeUnknown));
      instances.push_back(std::move(adapter));
    }
    if (instances.empty()) {
      Note("video adapters: no display controller in " + (m_root / "sys/bus/pci/devices").string() + " or " +
           (m_root / "sys/class/drm").string());
    }
  } else if (className == "Win32_PhysicalMemory") {
    for (const MemoryModuleFacts& facts : ProbeMemoryModules(m_root)) {
      if (facts.capacityBytes > kMaximumModuleBytes) continue;
      PropertyBag module;
      module.Set("Tag", Variant::Text(facts.tag));
      // Capacity is a uint64, which WMI hands out as decimal text.
      module.Set("Capacity", Variant::Text(std::to_string(facts.capacityBytes)));
      instances.push_back(std::move(module));
    }
    if (instances.empty()) {
      Note("memory modules: nothing readable in " + (m_root / "run/udev/data/+dmi:id").string() + ", " +
           (m_root / "sys/firmware/dmi/entries").string() + ", " + (m_root / "sys/devices/system/memory").string() +
           " or " + (m_root / "proc/meminfo").string());
    }
  } else {
    return WBEM_E_INVALID_CLASS;
  }
  enumerator = std::make_unique<InstanceList>(std::move(instances));
  return S_OK;
}

}  // namespace quellor
