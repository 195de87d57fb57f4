#pragma once

#include <optional>
#include <string>
#include <vector>
#include "detect/linux/MachineRoot.h"

namespace quellor {

// One whole-disk block device of sys/block that stands for a physical drive.
struct PhysicalDrive {
  std::string name;  // "nvme0n1", "sda", "mmcblk0"
  // Where the drive hangs in the device tree, from the sys/block link with
  // its leading "../devices/" removed:
  // "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda". For a
  // multipath NVMe namespace, which sysfs files under the virtual
  // nvme-subsystem, the path of its first controller with the name appended.
  // The name itself where sys/block holds no link.
  std::string hardwarePath;
  // Media a player can take out: the block device's removable flag, anything
  // on a USB bus, and SD cards ("SD" in the card's type attribute; soldered
  // eMMC says "MMC").
  bool removableMedia = false;
};

// The physical drives: entries of sys/block with a device link that are not
// virtual (loop, ram, zram, device-mapper, md RAID and anything else under
// devices/virtual), optical (sr) or floppy (fd), nor hidden (the per-path
// devices of multipath NVMe, "hidden" reads 1) nor an eMMC's boot or RPMB
// area (mmcblk0boot0). In order of their hardware paths (PCI addresses in
// bus order, port and host numbers as numbers), which, unlike kernel names
// (nvme0/nvme1, sda/sdb), do not change between boots. All of them: the
// system disk may be any one (Windows' rule of PhysicalDrive0 to 15 has no
// counterpart here).
std::vector<PhysicalDrive> ListPhysicalDrives(const MachineRoot& root);

// The whole disks that hold the system's root filesystem, from the mounts of
// proc/self/mountinfo:
// 1. the last mount of "/": its device number looked up in sys/dev/block
//    (or, for btrfs's anonymous device numbers, its source /dev/NAME); for
//    an overlay (composefs, a container, a live system) the filesystem
//    holding the first of its layers that lies on a disk;
// 2. else the mount of /sysroot, where an ostree system keeps its real root;
// 3. else, for a container, the filesystem its engine took /etc/hostname,
//    /etc/hosts or /etc/resolv.conf from.
// On the way down a partition is taken to its disk, a device-mapper or md
// device to the disks below it (slaves), a loop device to the filesystem
// holding its backing file. Empty when it cannot be told (ZFS).
std::vector<std::string> FindSystemDisks(const MachineRoot& root);

// "The first physical drive", chosen so that removable media cannot change
// the answer and it stays the same from boot to boot:
// 1. the system disk, when it is not removable media;
// 2. else the first drive that is not removable media;
// 3. else the system disk itself (a board that runs from its SD card);
// nullopt when none of these exists.
std::optional<std::string> ChooseFirstDrive(const MachineRoot& root);

// The raw serial of the chosen drive (ReadDriveSerial); "" when it gives
// none; nullopt when there is no drive to choose.
std::optional<std::string> ProbeFirstDriveSerial(const MachineRoot& root);

}  // namespace quellor
