#include "detect/linux/DiskProbe.h"

#include "detect/linux/DriveSerialSources.h"
#include "detect/linux/MountTable.h"
#include "detect/linux/SysfsFiles.h"

#include <algorithm>
#include <set>

namespace quellor {

namespace {

// Device-mapper over device-mapper over a partition is common (LVM on
// LUKS); nothing real stacks deeper than this.
constexpr int kMaximumStackDepth = 8;
// Each overlay layer or loop file is looked up among all mounts. Docker's
// overlay2 stacks at most 128 layers, and the real ones come first; a
// damaged mount table with thousands of layers and mounts must not cost
// their product.
constexpr int kMaximumPathLookups = 128;

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Names that are never a physical drive, for trees without links to tell.
bool IsExcludedName(std::string_view name) {
  for (std::string_view prefix : {"loop", "ram", "zram", "dm-", "md", "sr", "fd"}) {
    if (name.starts_with(prefix)) return true;
  }
  // mmcblk0boot0, mmcblk0boot1, mmcblk0rpmb: areas of the same eMMC.
  if (name.starts_with("mmcblk")) {
    const std::string_view rest = name.substr(6);
    const size_t digits = rest.find_first_not_of("0123456789");
    if (digits != std::string_view::npos) return true;
  }
  return false;
}

// "../../devices/pci0000:00/..." without its "../" steps and "devices/".
std::string_view WithoutUpSteps(std::string_view link) {
  while (link.starts_with("../")) link.remove_prefix(3);
  if (link.starts_with("devices/")) link.remove_prefix(8);
  return link;
}

std::string HardwarePathOf(const MachineRoot& root, const std::string& name) {
  const MachinePath block = root / "sys/block" / name;
  const std::optional<std::string> link = ReadLinkText(block);
  if (!link) return name;
  const std::string_view path = WithoutUpSteps(*link);
  if (!path.starts_with("virtual/nvme-subsystem/")) return std::string(path);

  // The namespace's device is the subsystem, which links to its controllers
  // ("nvme0" -> "../../../pci0000:00/0000:00:01.1/0000:01:00.0/nvme/nvme0").
  std::vector<std::string> controllers;
  for (std::string& entry : ListDirectory(block / "device")) {
    if (entry.starts_with("nvme") && IsDigits(std::string_view(entry).substr(4))) {
      controllers.push_back(std::move(entry));
    }
  }
  if (controllers.empty()) return std::string(path);
  std::sort(controllers.begin(), controllers.end(), NaturalLess);
  const std::optional<std::string> controller = ReadLinkText(block / "device" / controllers.front());
  if (!controller) return std::string(path);
  return std::string(WithoutUpSteps(*controller)) + "/" + name;
}

// "pci0000:00" (a root bus) or "0000:00:1d.0": fixed-width hex, so text
// order is bus order.
bool IsPciName(std::string_view component) {
  if (component.starts_with("pci") && component.size() == 10) {
    // A root bus names a function address's domain and bus.
    return IsPciAddress(std::string(component.substr(3)) + ":00.0");
  }
  return IsPciAddress(component);
}

// Component by component: PCI names as text, the rest ("ata2", "ata10",
// "host3") in natural order.
bool HardwarePathLess(std::string_view left, std::string_view right) {
  while (!left.empty() && !right.empty()) {
    const size_t leftEnd = left.find('/'), rightEnd = right.find('/');
    const std::string_view a = left.substr(0, leftEnd), b = right.substr(0, rightEnd);
    if (a != b) return IsPciName(a) && IsPciName(b) ? a < b : NaturalLess(a, b);
    left = leftEnd == std::string_view::npos ? std::string_view() : left.substr(leftEnd + 1);
    right = rightEnd == std::string_view::npos ? std::string_view() : right.substr(rightEnd + 1);
  }
  return left.size() < right.size();
}

bool OnUsbBus(std::string_view hardwarePath) {
  // USB buses appear as "usb1", "usb2", ... below their host controller.
  while (!hardwarePath.empty()) {
    const size_t slash = hardwarePath.find('/');
    const std::string_view component = hardwarePath.substr(0, slash);
    if (component.starts_with("usb") && IsDigits(component.substr(3))) return true;
    if (slash == std::string_view::npos) break;
    hardwarePath.remove_prefix(slash + 1);
  }
  return false;
}

bool IsRemovableMedia(const MachineRoot& root, const PhysicalDrive& drive) {
  const MachinePath block = root / "sys/block" / drive.name;
  if (ReadAttribute(block / "removable") == "1") return true;
  if (OnUsbBus(drive.hardwarePath)) return true;
  // drivers/mmc/core/bus.c: the card's type is "MMC" (eMMC included), "SD",
  // "SDIO" or "SDcombo".
  if (drive.name.starts_with("mmcblk")) {
    const std::optional<std::string> type = ReadAttribute(block / "device/type");
    if (type && type->starts_with("SD")) return true;
  }
  return false;
}

// The device-mapper device whose name (dm/name) is `name`.
std::optional<std::string> DeviceMapperNamed(const MachineRoot& root, std::string_view name) {
  for (const std::string& entry : ListDirectory(root / "sys/block")) {
    if (entry.starts_with("dm-") && ReadAttribute(root / "sys/block" / entry / "dm/name") == name) {
      return entry;
    }
  }
  return std::nullopt;
}

// The block device a mount's filesystem lives on, a sys/class/block name:
// its device number in sys/dev/block, else (btrfs's anonymous device
// numbers) the device its source names. Empty for filesystems on no block
// device (overlay, tmpfs, ZFS).
std::string BlockDeviceOf(const MachineRoot& root, const MountEntry& mount) {
  if (!mount.deviceNumber.starts_with("0:")) {
    if (const std::optional<std::string> link = ReadLinkText(root / "sys/dev/block" / mount.deviceNumber)) {
      return std::string(LastPathComponent(*link));
    }
  }
  const std::string_view source = mount.source;
  if (source.starts_with("/dev/mapper/")) return DeviceMapperNamed(root, source.substr(12)).value_or("");
  if (source.starts_with("/dev/")) return std::string(LastPathComponent(source));
  return {};
}

// Follows the system's filesystems down to the whole disks below them. Each
// mount and each block device is looked at once per search, so that no
// mount table or device stack, however tangled, makes it loop.
class SystemDiskSearch {
 public:
  explicit SystemDiskSearch(const MachineRoot& root) : m_root(root), m_mounts(ReadMountTable(root)) {}

  std::vector<std::string> Run() {
    const MountEntry* rootMount = MountAt(m_mounts, "/");
    if (rootMount) AddDisksOfMount(*rootMount, 0);
    // An ostree system (composefs on Fedora Atomic and its derivatives)
    // keeps its real root filesystem mounted here.
    if (const MountEntry* sysroot = MountAt(m_mounts, "/sysroot"); m_disks.empty() && sysroot) {
      AddDisksOfMount(*sysroot, 0);
    }
    // A container's engine binds these files from its own storage, beside
    // the image layers of the container's root.
    if (rootMount && rootMount->type == "overlay") {
      for (const char* file : {"/etc/hostname", "/etc/hosts", "/etc/resolv.conf"}) {
        const MountEntry* mount = MountAt(m_mounts, file);
        if (m_disks.empty() && mount) AddDisksOfMount(*mount, 0);
      }
    }
    return std::move(m_disks);
  }

 private:
  void AddDisksOfMount(const MountEntry& mount, int depth) {
    if (depth > kMaximumStackDepth || !m_mountsSeen.insert(&mount).second) return;
    const std::string device = BlockDeviceOf(m_root, mount);
    if (!device.empty()) {
      AddWholeDisks(device, depth);
      return;
    }
    // An overlay's layers: the first one on a disk tells where the system
    // lives. composefs puts its metadata image first and the file contents
    // (/sysroot/ostree/repo/objects) in a data layer.
    for (const std::string& directory : OverlayDirectories(mount)) {
      AddDisksOfPath(directory, depth + 1);
      if (!m_disks.empty()) return;
    }
  }

  void AddDisksOfPath(std::string_view path, int depth) {
    if (++m_pathLookups > kMaximumPathLookups) return;
    if (const MountEntry* mount = MountHolding(m_mounts, path)) AddDisksOfMount(*mount, depth);
  }

  void AddWholeDisks(const std::string& name, int depth) {
    if (depth > kMaximumStackDepth || name.empty() || !m_devicesSeen.insert(name).second) return;
    const MachinePath device = m_root / "sys/class/block" / name;
    if (EntryExists(device / "partition")) {
      // A partition's directory sits inside its disk's:
      // ".../nvme0n1/nvme0n1p2".
      if (const std::optional<std::string> link = ReadLinkText(device)) {
        std::string_view path = *link;
        path = path.substr(0, path.rfind('/'));
        m_disks.emplace_back(LastPathComponent(path));
      }
      return;
    }
    std::vector<std::string> slaves = ListDirectory(device / "slaves");
    std::sort(slaves.begin(), slaves.end(), NaturalLess);
    for (const std::string& slave : slaves) AddWholeDisks(slave, depth + 1);
    if (!slaves.empty()) return;
    // A loop device's disk is that of the filesystem holding its file (an
    // erofs or squashfs image); drivers/block/loop.c names the file in
    // loop/backing_file.
    if (name.starts_with("loop")) {
      const std::optional<std::string> file = ReadAttribute(device / "loop/backing_file");
      if (file && file->starts_with('/')) AddDisksOfPath(*file, depth + 1);
      return;
    }
    m_disks.push_back(name);
  }

  MachineRoot m_root;
  std::vector<MountEntry> m_mounts;
  std::set<const MountEntry*> m_mountsSeen;
  std::set<std::string> m_devicesSeen;
  std::vector<std::string> m_disks;
  int m_pathLookups = 0;
};

}  // namespace

std::vector<PhysicalDrive> ListPhysicalDrives(const MachineRoot& root) {
  const MachinePath blocks = root / "sys/block";
  std::vector<PhysicalDrive> drives;
  for (std::string& name : ListDirectory(blocks)) {
    if (IsExcludedName(name) || !EntryExists(blocks / name / "device")) continue;
    if (ReadAttribute(blocks / name / "hidden") == "1") continue;
    PhysicalDrive drive;
    drive.hardwarePath = HardwarePathOf(root, name);
    if (drive.hardwarePath.starts_with("virtual/")) continue;
    drive.name = std::move(name);
    drive.removableMedia = IsRemovableMedia(root, drive);
    drives.push_back(std::move(drive));
  }
  std::sort(drives.begin(), drives.end(), [](const PhysicalDrive& a, const PhysicalDrive& b) {
    return HardwarePathLess(a.hardwarePath, b.hardwarePath);
  });
  return drives;
}

std::vector<std::string> FindSystemDisks(const MachineRoot& root) { return SystemDiskSearch(root).Run(); }

std::optional<std::string> ChooseFirstDrive(const MachineRoot& root) {
  const std::vector<PhysicalDrive> drives = ListPhysicalDrives(root);
  if (drives.empty()) return std::nullopt;
  const std::vector<std::string> systemDisks = FindSystemDisks(root);
  auto isSystemDisk = [&](const PhysicalDrive& drive) {
    return std::find(systemDisks.begin(), systemDisks.end(), drive.name) != systemDisks.end();
  };
  for (const PhysicalDrive& drive : drives) {
    if (!drive.removableMedia && isSystemDisk(drive)) return drive.name;
  }
  for (const PhysicalDrive& drive : drives) {
    if (!drive.removableMedia) return drive.name;
  }
  for (const PhysicalDrive& drive : drives) {
    if (isSystemDisk(drive)) return drive.name;
  }
  return std::nullopt;
}

std::optional<std::string> ProbeFirstDriveSerial(const MachineRoot& root) {
  const std::optional<std::string> drive = ChooseFirstDrive(root);
  if (!drive) return std::nullopt;
  return ReadDriveSerial(root, *drive);
}

}  // namespace quellor
