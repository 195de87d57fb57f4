#pragma once

// Machine trees with block devices laid out as sysfs lays them out, built
// per test case or benchmark.

#include "tests/detect/ProbeTree.h"

#include <string>
#include <vector>

namespace quellor {

// Block devices with sysfs's links: sys/block/<name> points into
// sys/devices, where the disk's directory sits below its device, in a
// "block" directory for SCSI, MMC and virtio disks and directly below the
// controller for NVMe.
class BlockTree : public TempTree {
 public:
  // Returns the disk's directory below sys/devices.
  std::string AddDisk(const std::string& name, const std::string& devicePath, const std::string& dev,
                      bool blockLevel = true) const {
    const std::string directory = devicePath + (blockLevel ? "/block/" : "/") + name;
    MakeDirectory("sys/devices/" + directory);
    Link("sys/block/" + name, "../devices/" + directory);
    Link("sys/class/block/" + name, "../../devices/" + directory);
    Link("sys/dev/block/" + dev, "../../devices/" + directory);
    const std::string parent = devicePath.substr(devicePath.rfind('/') + 1);
    Link("sys/devices/" + directory + "/device", (blockLevel ? "../../../" : "../../") + parent);
    Write("sys/devices/" + directory + "/dev", dev + "\n");
    Write("sys/devices/" + directory + "/removable", "0\n");
    return directory;
  }

  void AddPartition(const std::string& disk, const std::string& name, const std::string& dev) const {
    const std::string directory =
        ReadLinkTarget("sys/block/" + disk).substr(std::string("../devices/").size()) + "/" + name;
    MakeDirectory("sys/devices/" + directory);
    Write("sys/devices/" + directory + "/partition", "1\n");
    Write("sys/devices/" + directory + "/dev", dev + "\n");
    Link("sys/class/block/" + name, "../../devices/" + directory);
    Link("sys/dev/block/" + dev, "../../devices/" + directory);
  }

  // A device-mapper or md device over `slaves` (partitions or disks).
  void AddStacked(const std::string& name, const std::string& dev, const std::vector<std::string>& slaves,
                  const std::string& dmName = "") const {
    const std::string directory = "virtual/block/" + name;
    MakeDirectory("sys/devices/" + directory);
    Link("sys/block/" + name, "../devices/" + directory);
    Link("sys/class/block/" + name, "../../devices/" + directory);
    Link("sys/dev/block/" + dev, "../../devices/" + directory);
    for (const std::string& slave : slaves) {
      Link("sys/devices/" + directory + "/slaves/" + slave, "../../" + slave);
    }
    if (!dmName.empty()) Write("sys/devices/" + directory + "/dm/name", dmName + "\n");
  }

  // A loop device over the image file `backingFile`, a path on the machine.
  void AddLoop(const std::string& name, const std::string& dev, const std::string& backingFile) const {
    AddStacked(name, dev, {});
    Write("sys/devices/virtual/block/" + name + "/loop/backing_file", backingFile + "\n");
  }

  void MountRoot(const std::string& dev, const std::string& type, const std::string& source) const {
    Write("proc/self/mountinfo", "21 1 " + dev + " / / rw,relatime shared:1 - " + type + " " + source + " rw\n" +
                                     "22 21 0:21 / /proc rw,nosuid - proc proc rw\n");
  }

 private:
  std::string ReadLinkTarget(const std::string& relative) const {
    return std::filesystem::read_symlink(Root() / relative).string();
  }
};

inline const std::string kAhci = "pci0000:00/0000:00:17.0";
inline std::string AtaPort(int port) {
  const std::string host = std::to_string(port - 1);
  return kAhci + "/ata" + std::to_string(port) + "/host" + host + "/target" + host + ":0:0/" + host + ":0:0:0";
}
// The kernel's name of the SCSI disk with index 0, 1, ... 25, 26, ...: sda,
// sdb, ... sdz, sdaa, ...
inline std::string ScsiDiskName(int index) {
  std::string letters;
  for (++index; index > 0; index = (index - 1) / 26) letters.insert(letters.begin(), char('a' + (index - 1) % 26));
  return "sd" + letters;
}
inline const std::string kNvmeController = "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0";
inline const std::string kUsbStick = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
inline const std::string kCardReader = "pci0000:00/0000:00:1c.0/0000:03:00.0/rtsx_pci_sdmmc.0/mmc_host/mmc0/mmc0:aaaa";
inline const std::string kEmmc = "platform/fe310000.mmc/mmc_host/mmc1/mmc1:0001";

}  // namespace quellor
