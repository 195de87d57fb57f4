#include "detect/linux/GpuProbe.h"

#include "detect/linux/PciIdDatabase.h"
#include "detect/linux/SysfsFiles.h"
#include "detect/linux/UdevHardwareDatabase.h"

#include <algorithm>
#include <map>
#include <cstdio>

namespace quellor {

namespace {

// include/linux/ioport.h
constexpr std::uint64_t kIoResourceMem = 0x00000200;
constexpr std::uint64_t kIoResourcePrefetch = 0x00002000;
constexpr std::uint32_t kDisplayControllerClass = 0x03;
constexpr std::uint16_t kNvidiaVendor = 0x10de;

std::optional<std::string> NvidiaModelName(const std::filesystem::path& root,
                                           const std::string& address) {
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
  explicit PciNames(const std::filesystem::path& root)
      : m_root(root),
        m_debian(root / "usr/share/misc/pci.ids"),
        m_hwdata(root / "usr/share/hwdata/pci.ids"),
        m_hwdb(root) {}

  std::optional<std::string> FromPciIds(std::uint16_t vendor, std::uint16_t device) {
    for (PciIdDatabase* database : {&m_debian, &m_hwdata}) {
      std::optional<PciIdDatabase::Names> names = database->Lookup(vendor, device);
      if (names && !names->Device.empty()) return names->Vendor + " " + names->Device;
    }
    return std::nullopt;
  }

  // udev's compiled database, then what udev recorded for the device from it.
  std::optional<std::string> FromHwdb(const std::filesystem::path& deviceDirectory,
                                      const std::string& address, std::uint16_t vendor,
                                      std::uint16_t device) {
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
  std::filesystem::path m_root;
  PciIdDatabase m_debian;
  PciIdDatabase m_hwdata;
  UdevHardwareDatabase m_hwdb;
};

std::string CaptionOf(const std::filesystem::path& root, const std::filesystem::path& directory,
                      const std::string& address, std::uint16_t vendor, std::uint16_t device,
                      PciNames& pciNames) {
  if (std::optional<std::string> model = NvidiaModelName(root, address)) return *model;
  if (std::optional<std::string> names = pciNames.FromPciIds(vendor, device)) return *names;
  if (std::optional<std::string> names = pciNames.FromHwdb(directory, address, vendor, device)) {
    return *names;
  }
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04x:%04x", vendor, device);
  return ids;
}

std::uint64_t MemoryOf(const std::filesystem::path& deviceDirectory, const std::string& address,
                       std::uint16_t vendor, const ISystemFacts& facts) {
  if (auto vram = ReadUnsignedAttribute(deviceDirectory / "mem_info_vram_total")) return *vram;
  if (vendor == kNvidiaVendor) {
    if (auto memory = facts.NvidiaMemory(address)) return *memory;
  }
  if (auto resources = ReadFileText(deviceDirectory / "resource", 4096)) {
    return LargestPrefetchableBar(*resources);
  }
  return 0;
}

}  // namespace

std::uint64_t LargestPrefetchableBar(std::string_view resourceText) {
  std::uint64_t largest = 0;
  for (int bar = 0; bar < 6 && !resourceText.empty(); ++bar) {
    const std::string line(NextLine(resourceText));
    unsigned long long start = 0, last = 0, flags = 0;
    if (std::sscanf(line.c_str(), "%llx %llx %llx", &start, &last, &flags) != 3) continue;
    if ((flags & kIoResourceMem) == 0 || (flags & kIoResourcePrefetch) == 0) continue;
    if (last <= start) continue;
    largest = std::max<std::uint64_t>(largest, last - start + 1);
  }
  return largest;
}

std::vector<VideoAdapterFacts> ProbeVideoAdapters(const std::filesystem::path& root,
                                                  const ISystemFacts& facts) {
  const std::filesystem::path devices = root / "sys/bus/pci/devices";
  std::vector<std::string> addresses = ListDirectory(devices);
  // Addresses are fixed-width "dddd:bb:dd.f" in lower-case hex, so text order
  // is bus order.
  std::sort(addresses.begin(), addresses.end());

  std::vector<VideoAdapterFacts> adapters;
  PciNames pciNames(root);
  for (const std::string& address : addresses) {
    const std::filesystem::path directory = devices / address;
    const auto deviceClass = ReadUnsignedAttribute(directory / "class", 16);
    if (!deviceClass || (*deviceClass >> 16) != kDisplayControllerClass) continue;
    const auto vendor = ReadUnsignedAttribute(directory / "vendor", 16).value_or(0);
    const auto device = ReadUnsignedAttribute(directory / "device", 16).value_or(0);
    VideoAdapterFacts adapter;
    adapter.Caption = CaptionOf(root, directory, address, static_cast<std::uint16_t>(vendor),
                                static_cast<std::uint16_t>(device), pciNames);
    adapter.MemoryBytes = MemoryOf(directory, address, static_cast<std::uint16_t>(vendor), facts);
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

}  // namespace quellor
