#include "detect/linux/GpuProbe.h"

#include "detect/linux/DrmAdapterProbe.h"
#include "detect/linux/PciIdDatabase.h"
#include "detect/linux/SysfsFiles.h"
#include "detect/linux/UdevHardwareDatabase.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace quellor {

namespace {

constexpr std::uint32_t kDisplayControllerClass = 0x03;
constexpr std::uint16_t kNvidiaVendor = 0x10de;
constexpr std::uint16_t kIntelVendor = 0x8086;
// AMD's graphics parts carry ATI's old vendor id, its processors' own
// functions AMD's.
constexpr std::uint16_t kAmdGraphicsVendor = 0x1002;
constexpr std::uint16_t kAmdProcessorVendor = 0x1022;

std::optional<std::string> NvidiaModelName(const MachineRoot& root, const std::string& address) {
  const std::optional<std::string> text =
      ReadFileText(root / "proc/driver/nvidia/gpus" / address / "information", 65536);
  if (!text) return std::nullopt;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::string_view line = NextLine(rest);
    if (!line.starts_with("Model:")) continue;
    const std::string_view model = TrimBlanks(line.substr(6));
    if (model.empty()) return std::nullopt;
    return std::string(model);
  }
  return std::nullopt;
}

// "<vendor> <model>" from udev's hardware database properties; the model
// alone when the vendor is missing.
std::optional<std::string> NameFromHwdb(const std::map<std::string, std::string>& properties) {
  const auto model = properties.find("ID_MODEL_FROM_DATABASE");
  if (model == properties.end() || model->second.empty()) return std::nullopt;
  const auto vendor = properties.find("ID_VENDOR_FROM_DATABASE");
  if (vendor == properties.end() || vendor->second.empty()) return model->second;
  return vendor->second + " " + model->second;
}

// The name databases, each opened once per run and only when needed.
class PciNames {
 public:
  explicit PciNames(const MachineRoot& root)
      : m_root(root),
        m_debian(root / "usr/share/misc/pci.ids"),
        m_hwdata(root / "usr/share/hwdata/pci.ids"),
        m_hwdb(root) {}

  std::optional<std::string> FromPciIds(std::uint16_t vendor, std::uint16_t device) {
    for (PciIdDatabase* database : {&m_debian, &m_hwdata}) {
      std::optional<PciIdDatabase::Names> names = database->Lookup(vendor, device);
      if (names && !names->device.empty()) return names->vendor + " " + names->device;
    }
    return std::nullopt;
  }

  // udev's compiled database, then what udev recorded for the device from it.
  std::optional<std::string> FromHwdb(const MachinePath& deviceDirectory, const std::string& address,
                                      std::uint16_t vendor, std::uint16_t device) {
    std::optional<std::string> modalias = ReadAttribute(deviceDirectory / "modalias");
    if (!modalias || modalias->empty()) {
      char text[32];
      std::snprintf(text, sizeof text, "pci:v%08Xd%08X", vendor, device);
      modalias = text;
    }
    if (auto name = NameFromHwdb(m_hwdb.Lookup(*modalias))) return name;
    return NameFromHwdb(ReadUdevProperties(m_root, "+pci:" + address));
  }

 private:
  MachineRoot m_root;
  PciIdDatabase m_debian;
  PciIdDatabase m_hwdata;
  UdevHardwareDatabase m_hwdb;
};

std::string CaptionOf(const MachineRoot& root, const MachinePath& directory, const std::string& address,
                      std::uint16_t vendor, std::uint16_t device, PciNames& pciNames) {
  if (std::optional<std::string> model = NvidiaModelName(root, address)) return *model;
  if (std::optional<std::string> names = pciNames.FromPciIds(vendor, device)) return *names;
  if (std::optional<std::string> names = pciNames.FromHwdb(directory, address, vendor, device)) {
    return *names;
  }
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04x:%04x", vendor, device);
  return ids;
}

// The groups of ProbeVideoAdapters, in report order.
enum class AdapterGroup { DisplayEngine, BoardGpu, Integrated, OtherVendor, Discrete };

struct GroupedAdapter {
  AdapterGroup group;
  VideoAdapterFacts facts;
};

// "dddd:bb:dd.f" up to the bus: "dddd:bb:".
std::string_view BusOf(std::string_view address) { return address.substr(0, 8); }

// The PCI functions of sys/bus/pci/devices in bus order, each function's
// vendor read at most once per run: the integrated-GPU rule looks at every
// function on an AMD GPU's bus, and a bus can hold 256 functions.
class PciFunctions {
 public:
  explicit PciFunctions(const MachineRoot& root) : m_devices(root / "sys/bus/pci/devices") {
    m_addresses = ListDirectory(m_devices);
    // Addresses are fixed-width "dddd:bb:dd.f" in lower-case hex, so text
    // order is bus order and the functions of one bus lie side by side.
    std::sort(m_addresses.begin(), m_addresses.end());
    m_vendors.resize(m_addresses.size());
  }

  size_t Count() const { return m_addresses.size(); }
  const std::string& Address(size_t index) const { return m_addresses[index]; }
  MachinePath Directory(size_t index) const { return m_devices / m_addresses[index]; }

  std::uint16_t Vendor(size_t index) {
    std::optional<std::uint16_t>& vendor = m_vendors[index];
    if (!vendor) {
      vendor = static_cast<std::uint16_t>(ReadUnsignedAttribute(Directory(index) / "vendor", 16).value_or(0));
    }
    return *vendor;
  }

  // Whether the bus of function `index` holds a function of `vendor`; the
  // answer for each bus is worked out once.
  bool BusHoldsVendor(size_t index, std::uint16_t vendor) {
    const std::string bus(BusOf(m_addresses[index]));
    const auto known = m_busHoldsVendor.find({bus, vendor});
    if (known != m_busHoldsVendor.end()) return known->second;
    const auto onBus = std::equal_range(m_addresses.begin(), m_addresses.end(), bus,
                                        [](std::string_view a, std::string_view b) { return BusOf(a) < BusOf(b); });
    bool holds = false;
    for (auto it = onBus.first; it != onBus.second && !holds; ++it) {
      holds = Vendor(static_cast<size_t>(it - m_addresses.begin())) == vendor;
    }
    m_busHoldsVendor.emplace(std::make_pair(bus, vendor), holds);
    return holds;
  }

 private:
  MachinePath m_devices;
  std::vector<std::string> m_addresses;
  std::vector<std::optional<std::uint16_t>> m_vendors;
  std::map<std::pair<std::string, std::uint16_t>, bool> m_busHoldsVendor;
};

AdapterGroup GroupOf(PciFunctions& functions, size_t index) {
  const std::string& address = functions.Address(index);
  const bool rootBus = address.size() >= 8 && address.substr(5, 3) == "00:";
  switch (functions.Vendor(index)) {
    case kNvidiaVendor: return AdapterGroup::Discrete;
    case kIntelVendor: return rootBus ? AdapterGroup::Integrated : AdapterGroup::Discrete;
    case kAmdGraphicsVendor:
      if (rootBus || functions.BusHoldsVendor(index, kAmdProcessorVendor)) return AdapterGroup::Integrated;
      return AdapterGroup::Discrete;
    default: return AdapterGroup::OtherVendor;
  }
}

std::optional<std::uint64_t> IntelLocalMemory(const MachinePath& directory, const ISystemFacts& facts) {
  std::vector<std::string> nodes = ListDirectory(directory / "drm");
  std::erase_if(nodes, [](const std::string& node) { return !node.starts_with("renderD"); });
  if (nodes.empty()) return std::nullopt;
  std::sort(nodes.begin(), nodes.end(), NaturalLess);
  return facts.DeviceLocalMemory(nodes.front());
}

std::optional<std::uint64_t> MemoryOf(const MachineRoot& root, const MachinePath& directory, const std::string& address,
                                      std::uint16_t vendor, AdapterGroup group, const ISystemFacts& facts) {
  // amdgpu: the VRAM, or on an APU the carve-out that firmware set aside.
  if (auto vram = ReadUnsignedAttribute(directory / "mem_info_vram_total")) return *vram;
  // NVML comes with NVIDIA's own driver only; nouveau tells no size.
  if (vendor == kNvidiaVendor && EntryExists(root / "proc/driver/nvidia/gpus" / address)) {
    return facts.NvidiaMemory(address);
  }
  // An Intel GPU built into the processor has no memory of its own.
  if (vendor == kIntelVendor && group == AdapterGroup::Discrete) {
    return IntelLocalMemory(directory, facts);
  }
  return std::nullopt;
}

std::vector<GroupedAdapter> ProbePciAdapters(const MachineRoot& root, const ISystemFacts& facts) {
  PciFunctions functions(root);
  std::vector<GroupedAdapter> adapters;
  PciNames pciNames(root);
  for (size_t index = 0; index < functions.Count(); ++index) {
    const std::string& address = functions.Address(index);
    const MachinePath directory = functions.Directory(index);
    const auto deviceClass = ReadUnsignedAttribute(directory / "class", 16);
    if (!deviceClass || (*deviceClass >> 16) != kDisplayControllerClass) continue;
    const std::uint16_t vendor = functions.Vendor(index);
    const auto device = static_cast<std::uint16_t>(ReadUnsignedAttribute(directory / "device", 16).value_or(0));
    GroupedAdapter adapter;
    adapter.group = GroupOf(functions, index);
    adapter.facts.caption = CaptionOf(root, directory, address, vendor, device, pciNames);
    adapter.facts.memoryBytes = MemoryOf(root, directory, address, vendor, adapter.group, facts);
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

}  // namespace

std::vector<VideoAdapterFacts> ProbeVideoAdapters(const MachineRoot& root, const ISystemFacts& facts) {
  std::vector<GroupedAdapter> grouped;
  for (DrmOnlyAdapter& adapter : ProbeDrmOnlyAdapters(root)) {
    grouped.push_back({adapter.hasRenderNode ? AdapterGroup::BoardGpu : AdapterGroup::DisplayEngine,
                       {std::move(adapter.caption), std::nullopt}});
  }
  for (GroupedAdapter& adapter : ProbePciAdapters(root, facts)) grouped.push_back(std::move(adapter));
  std::stable_sort(grouped.begin(), grouped.end(),
                   [](const GroupedAdapter& a, const GroupedAdapter& b) { return a.group < b.group; });

  std::vector<VideoAdapterFacts> adapters;
  for (GroupedAdapter& adapter : grouped) adapters.push_back(std::move(adapter.facts));
  return adapters;
}

}  // namespace quellor
