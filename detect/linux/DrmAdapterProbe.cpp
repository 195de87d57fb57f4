#include "detect/linux/DrmAdapterProbe.h"

#include "detect/linux/SysfsFiles.h"

#include <algorithm>
#include <optional>

namespace quellor {

namespace {

constexpr std::uint64_t kDisplayControllerClass = 0x03;
// HV_SYNTHVID_GUID, as the vmbus bus prints a device's class_id.
constexpr std::string_view kHyperVSyntheticVideo = "{da0a7802-e377-4aac-8e77-0558eb1073f8}";

bool IsCard(std::string_view name) {
  // "card0", not a connector such as "card0-HDMI-A-1".
  if (!name.starts_with("card") || name.size() == 4) return false;
  return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string LinkName(const MachinePath& link) {
  const std::optional<std::string> text = ReadLinkText(link);
  return text ? std::string(LastPathComponent(*text)) : std::string();
}

// Whether the card hangs below a PCI display controller, which the PCI
// listing names already: the GPU itself, or a device the GPU's driver made
// (virtio-gpu's card belongs to the virtio device below the PCI function).
// A USB display adapter below a USB controller is no such card.
bool BelowPciDisplayController(const MachineRoot& root, const MachinePath& card) {
  const std::optional<std::string> link = ReadLinkText(card);
  if (!link) return false;
  std::string_view path = *link, nearest;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    if (IsPciAddress(component)) nearest = component;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  if (nearest.empty()) return false;
  const auto deviceClass = ReadUnsignedAttribute(root / "sys/bus/pci/devices" / std::string(nearest) / "class", 16);
  return deviceClass && (*deviceClass >> 16) == kDisplayControllerClass;
}

bool IsFirmwareFramebuffer(std::string_view driver, std::string_view device) {
  for (std::string_view name : {"simpledrm", "ofdrm", "efidrm", "vesadrm"}) {
    if (driver == name) return true;
  }
  for (std::string_view prefix : {"simple-framebuffer", "efi-framebuffer", "vesa-framebuffer"}) {
    if (device.starts_with(prefix)) return true;
  }
  return false;
}

std::string CaptionOf(const MachinePath& device, std::string_view subsystem, const std::string& driver,
                      const std::string& deviceName) {
  if (subsystem == "vmbus" && ReadTrimmedAttribute(device / "class_id") == kHyperVSyntheticVideo) {
    return "Microsoft Hyper-V Video";
  }
  // "compatible" is a list of NUL-terminated strings, most specific first.
  if (const std::optional<std::string> compatible = ReadFileText(device / "of_node/compatible", 4096)) {
    const std::string first = compatible->substr(0, compatible->find('\0'));
    if (!first.empty()) return first;
  }
  if (subsystem == "usb") {
    // The DRM device hangs off a USB interface; its device holds the strings.
    const auto manufacturer = ReadTrimmedAttribute(device / "../manufacturer");
    const auto product = ReadTrimmedAttribute(device / "../product");
    if (manufacturer && product) return *manufacturer + " " + *product;
    if (product) return *product;
  }
  return driver.empty() ? deviceName : driver;
}

}  // namespace

std::vector<DrmOnlyAdapter> ProbeDrmOnlyAdapters(const MachineRoot& root) {
  const MachinePath cards = root / "sys/class/drm";
  std::vector<std::string> names = ListDirectory(cards);
  std::erase_if(names, [](const std::string& name) { return !IsCard(name); });
  std::sort(names.begin(), names.end(), NaturalLess);

  std::vector<DrmOnlyAdapter> adapters;
  for (const std::string& name : names) {
    const MachinePath device = cards / name / "device";
    const std::string deviceName = LinkName(device);
    if (deviceName.empty()) continue;
    // A PCI function that is no display controller (a compute card) is no
    // display adapter either.
    if (IsPciAddress(deviceName) || BelowPciDisplayController(root, cards / name)) continue;
    const std::string subsystem = LinkName(device / "subsystem");
    const std::string driver = LinkName(device / "driver");
    if (IsFirmwareFramebuffer(driver, deviceName)) continue;
    const bool described = EntryExists(device / "of_node") || EntryExists(device / "firmware_node");
    if ((subsystem == "platform" || subsystem == "faux") && !described) continue;

    DrmOnlyAdapter adapter;
    adapter.caption = CaptionOf(device, subsystem, driver, deviceName);
    const std::vector<std::string> nodes = ListDirectory(device / "drm");
    adapter.hasRenderNode =
        std::any_of(nodes.begin(), nodes.end(), [](const std::string& node) { return node.starts_with("renderD"); });
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

}  // namespace quellor
