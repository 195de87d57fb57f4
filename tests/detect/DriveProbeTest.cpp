// Which drive is "the first physical drive", and which text its serial
// gives, on small trees laid out as sysfs lays out block devices.

#include "detect/DiskSerial.h"
#include "detect/linux/DiskProbe.h"
#include "detect/linux/DriveSerialSources.h"

#include "tests/detect/BlockTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace quellor {
namespace {

// A multipath NVMe namespace: sysfs files it under the virtual subsystem,
// whose directory links to the controller.
void AddMultipathNvme(const BlockTree& tree) {
  const std::string subsystem = "virtual/nvme-subsystem/nvme-subsys0";
  tree.AddDisk("nvme0n1", subsystem, "259:0", false);
  tree.Link("sys/devices/" + subsystem + "/nvme0", "../../../" + kNvmeController);
  tree.MakeDirectory("sys/devices/" + kNvmeController);
  // The per-path device that multipath hides.
  tree.AddDisk("nvme0c0n1", kNvmeController, "259:1", false);
  tree.Write("sys/block/nvme0c0n1/hidden", "1\n");
}

TEST(DiskProbe, ListsPhysicalDrivesInHardwareOrder) {
  BlockTree tree;
  tree.AddDisk("sda", AtaPort(2), "8:0");  // names can swap between boots; ports do not
  tree.AddDisk("sdb", AtaPort(1), "8:16");
  tree.AddDisk("sdc", kAhci + "/ata10/host9/target9:0:0/9:0:0:0", "8:32");
  tree.AddDisk("nvme1n1", "pci0000:00/0000:00:01.1/0000:01:00.0/nvme/nvme1", "259:2", false);
  AddMultipathNvme(tree);
  tree.AddDisk("mmcblk1", kEmmc, "179:0");
  tree.AddDisk("mmcblk1boot0", kEmmc, "179:8");
  tree.AddDisk("mmcblk1rpmb", kEmmc, "179:16");
  tree.AddDisk("sdd", kUsbStick, "8:48");
  tree.Write("sys/block/sdd/removable", "1\n");
  tree.Write("sys/devices/" + kEmmc + "/type", "MMC\n");
  // Virtual devices, and names that are never drives where no link tells.
  tree.AddStacked("dm-0", "254:0", {});
  tree.Link("sys/block/dm-0/device", "../../nope");
  for (const char* name : {"loop0", "zram0", "md127", "sr0", "ram3", "fd0"}) {
    tree.Link(std::string("sys/block/") + name + "/device", "/nonexistent/device");
  }
  tree.Write("sys/block/vda/size", "0\n");  // no device link

  std::vector<std::string> names;
  std::vector<bool> removable;
  for (const PhysicalDrive& drive : ListPhysicalDrives(tree.Root())) {
    names.push_back(drive.name);
    removable.push_back(drive.removableMedia);
  }
  // PCI functions in bus order (01.1, 14.0, 17.0, 1d.0), ports as numbers.
  EXPECT_EQ(names, (std::vector<std::string>{"nvme1n1", "sdd", "sdb", "sda", "sdc", "nvme0n1", "mmcblk1"}));
  EXPECT_EQ(removable, (std::vector<bool>{false, true, false, false, false, false, false}));
  EXPECT_EQ(ListPhysicalDrives(tree.Root())[5].hardwarePath, kNvmeController + "/nvme0n1");

  for (int i = 0; i < 20; ++i) {
    tree.Link("sys/block/vd" + std::string(1, char('a' + i)) + "/device", "/x");
  }
  EXPECT_EQ(ListPhysicalDrives(tree.Root()).size(), names.size() + 20);
}

TEST(DiskProbe, TheSystemDiskMaySitAnywhereAmongManyDrives) {
  // Windows asks PhysicalDrive0 to 15; a machine may have more, and the
  // system disk may be any of them.
  struct Row {
    int drives;
    int systemDisk;  // index of the drive holding /
  };
  for (const Row row : {Row{16, 15}, Row{17, 16}, Row{17, 0}, Row{40, 33}}) {
    BlockTree tree;
    for (int index = 0; index < row.drives; ++index) {
      tree.AddDisk(ScsiDiskName(index), AtaPort(index + 1), "8:" + std::to_string(16 * index));
    }
    const std::string system = ScsiDiskName(row.systemDisk);
    const std::string partition = "8:" + std::to_string(16 * row.systemDisk + 2);
    tree.AddPartition(system, system + "2", partition);
    tree.MountRoot(partition, "ext4", "/dev/" + system + "2");

    EXPECT_EQ(ListPhysicalDrives(tree.Root()).size(), static_cast<size_t>(row.drives));
    EXPECT_EQ(ChooseFirstDrive(tree.Root()), system) << row.drives << " drives";
  }
  EXPECT_EQ(ScsiDiskName(0), "sda");
  EXPECT_EQ(ScsiDiskName(25), "sdz");
  EXPECT_EQ(ScsiDiskName(26), "sdaa");
  EXPECT_EQ(ScsiDiskName(16), "sdq");
}

// A Fedora Atomic system's NVMe disk (EFI, /boot, btrfs) and, in a lower
// slot, a disk a player added for Windows.
void AddAtomicDisks(const BlockTree& tree) {
  tree.AddDisk("nvme0n1", kNvmeController, "259:0", false);
  tree.AddPartition("nvme0n1", "nvme0n1p3", "259:3");
  tree.AddDisk("sda", AtaPort(1), "8:0");
  tree.AddPartition("sda", "sda1", "8:1");
}

const std::string kDeployment = "8e3b2f0c5a1d4e7b9c6f0a2d4b8e1f3a5c7d9e0b2a4c6e8f0a1b3c5d7e9f1a2b.0";

// mountinfo of a composefs system (Bazzite on Fedora 41): / is the overlay
// of the deployment's metadata image and the repository's objects, the real
// root filesystem is btrfs at /sysroot, /etc and /var are binds from it.
const std::string kComposefsMounts =
    "71 1 0:32 / / ro,relatime shared:1 - overlay composefs ro,seclabel,"
    "lowerdir+=/run/ostree/.private/cfsroot-lower,datadir+=/sysroot/ostree/repo/objects,redirect_dir=on,metacopy=on\n"
    "72 71 0:6 / /dev rw,nosuid shared:2 - devtmpfs devtmpfs rw,seclabel,size=4096k,mode=755,inode64\n"
    "73 71 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:3 - sysfs sysfs rw,seclabel\n"
    "74 71 0:26 / /run rw,nosuid,nodev shared:13 - tmpfs tmpfs rw,seclabel,size=6529668k,mode=755,inode64\n"
    "97 71 0:35 /root /sysroot ro,relatime shared:4 - btrfs /dev/nvme0n1p3 "
    "rw,seclabel,compress=zstd:1,ssd,discard=async,space_cache=v2,subvolid=256,subvol=/root\n"
    "98 71 0:35 /root/ostree/deploy/default/deploy/" +
    kDeployment +
    "/etc /etc rw,relatime shared:5 - btrfs /dev/nvme0n1p3 "
    "rw,seclabel,compress=zstd:1,ssd,discard=async,space_cache=v2,subvolid=256,subvol=/root\n"
    "99 71 0:35 /root/ostree/deploy/default/var /var rw,relatime shared:6 - btrfs /dev/nvme0n1p3 "
    "rw,seclabel,compress=zstd:1,ssd,discard=async,space_cache=v2,subvolid=256,subvol=/root\n"
    "26 71 0:23 / /proc rw,nosuid,nodev,noexec,relatime shared:14 - proc proc rw\n";

TEST(DiskProbe, SystemDisksFromTheRootMount) {
  struct Row {
    const char* name;
    std::function<void(const BlockTree&)> build;
    std::vector<std::string> disks;
  };
  const std::vector<Row> rows = {
      {"ext4 on a partition",
       [](const BlockTree& tree) {
         tree.AddDisk("nvme0n1", kNvmeController, "259:0", false);
         tree.AddPartition("nvme0n1", "nvme0n1p2", "259:2");
         tree.MountRoot("259:2", "ext4", "/dev/nvme0n1p2");
       },
       {"nvme0n1"}},
      {"a whole disk",
       [](const BlockTree& tree) {
         tree.AddDisk("vda", "pci0000:00/0000:00:02.0/virtio1", "254:0");
         tree.MountRoot("254:0", "ext4", "/dev/vda");
       },
       {"vda"}},
      {"btrfs: anonymous device number, source names the partition",
       [](const BlockTree& tree) {
         tree.AddDisk("sda", AtaPort(1), "8:0");
         tree.AddPartition("sda", "sda2", "8:2");
         tree.MountRoot("0:31", "btrfs", "/dev/sda2");
       },
       {"sda"}},
      {"btrfs on LUKS",
       [](const BlockTree& tree) {
         tree.AddDisk("sdb", AtaPort(2), "8:16");
         tree.AddPartition("sdb", "sdb3", "8:19");
         tree.AddStacked("dm-0", "254:0", {"sdb3"}, "luks-6a1f");
         tree.MountRoot("0:31", "btrfs", "/dev/mapper/luks-6a1f");
       },
       {"sdb"}},
      {"LVM on LUKS",
       [](const BlockTree& tree) {
         tree.AddDisk("nvme0n1", kNvmeController, "259:0", false);
         tree.AddPartition("nvme0n1", "nvme0n1p3", "259:3");
         tree.AddStacked("dm-0", "254:0", {"nvme0n1p3"});
         tree.AddStacked("dm-1", "254:1", {"dm-0"});
         tree.MountRoot("254:1", "ext4", "/dev/mapper/vg-root");
       },
       {"nvme0n1"}},
      {"md RAID 1",
       [](const BlockTree& tree) {
         tree.AddDisk("sda", AtaPort(1), "8:0");
         tree.AddDisk("sdb", AtaPort(2), "8:16");
         tree.AddPartition("sda", "sda1", "8:1");
         tree.AddPartition("sdb", "sdb1", "8:17");
         tree.AddStacked("md0", "9:0", {"sda1", "sdb1"});
         tree.MountRoot("9:0", "ext4", "/dev/md0");
       },
       {"sda", "sdb"}},
      {"the last mount of / counts",
       [](const BlockTree& tree) {
         tree.AddDisk("vda", "pci0000:00/0000:00:02.0/virtio1", "254:0");
         tree.AddDisk("vdb", "pci0000:00/0000:00:03.0/virtio2", "254:16");
         tree.Write("proc/self/mountinfo",
                    "1 0 254:0 / / rw - ext4 /dev/vda rw\n"
                    "2 1 254:16 / / rw shared:2 master:1 - ext4 /dev/vdb rw\n");
       },
       {"vdb"}},
      {"composefs: / an overlay of the image, /sysroot on btrfs",
       [](const BlockTree& tree) {
         AddAtomicDisks(tree);
         tree.AddLoop("loop0", "7:0", "/sysroot/ostree/deploy/default/deploy/" + kDeployment + "/.ostree.cfs");
         tree.Write("proc/self/mountinfo", kComposefsMounts);
       },
       {"nvme0n1"}},
      {"composefs with lowerdir=image::data and its image mount visible: erofs on a loop device over xfs",
       [](const BlockTree& tree) {
         AddAtomicDisks(tree);
         tree.AddPartition("nvme0n1", "nvme0n1p4", "259:4");
         tree.AddLoop("loop0", "7:0", "/sysroot/ostree/deploy/fedora-coreos/deploy/" + kDeployment + "/.ostree.cfs");
         tree.Write("proc/self/mountinfo",
                    "71 1 0:32 / / ro,relatime shared:1 - overlay composefs ro,seclabel,"
                    "lowerdir=/run/ostree/.private/cfsroot-lower::/sysroot/ostree/repo/objects,"
                    "redirect_dir=on,metacopy=on\n"
                    "74 71 0:26 / /run rw,nosuid,nodev shared:13 - tmpfs tmpfs rw,seclabel,mode=755,inode64\n"
                    "75 74 7:0 / /run/ostree/.private/cfsroot-lower ro,relatime - erofs /dev/loop0 ro,seclabel\n"
                    "76 71 259:4 / /sysroot ro,relatime shared:4 - xfs /dev/nvme0n1p4 rw,seclabel,attr2,inode64\n");
       },
       {"nvme0n1"}},
      {"bootc's composefs: the image a detached mount shown as /, its data on /sysroot",
       [](const BlockTree& tree) {
         AddAtomicDisks(tree);
         tree.Write("proc/self/mountinfo",
                    "30 1 0:40 / / ro,relatime shared:1 - overlay composefs:72446d571f86d3034e7d "
                    "ro,lowerdir+=/,datadir+=/sysroot/composefs/objects,redirect_dir=on,metacopy=on,verity=require\n"
                    "31 30 259:3 / /sysroot ro,relatime shared:2 - ext4 /dev/nvme0n1p3 rw\n");
       },
       {"nvme0n1"}},
      {"a live system: squashfs on a loop device, its image on the USB stick",
       [](const BlockTree& tree) {
         tree.AddDisk("sda", kUsbStick, "8:0");
         tree.AddPartition("sda", "sda1", "8:1");
         tree.AddDisk("nvme0n1", kNvmeController, "259:0", false);
         tree.AddLoop("loop0", "7:0", "/run/initramfs/live/LiveOS/squashfs.img");
         tree.Write("proc/self/mountinfo",
                    "24 1 0:30 / / rw,relatime shared:1 - overlay LiveOS_rootfs "
                    "rw,lowerdir=/run/rootfsbase,upperdir=/run/overlayfs,workdir=/run/ovlwork\n"
                    "26 24 0:25 / /run rw,nosuid,nodev shared:12 - tmpfs tmpfs rw,mode=755\n"
                    "28 26 8:1 / /run/initramfs/live ro,relatime shared:14 - iso9660 /dev/sda1 ro,nojoliet\n"
                    "29 26 7:0 / /run/rootfsbase ro,relatime shared:15 - squashfs /dev/loop0 ro\n");
       },
       {"sda"}},
      {"a container: its engine's files from the host's disk",
       [](const BlockTree& tree) {
         tree.AddDisk("nvme0n1", kNvmeController, "259:0", false);
         tree.AddPartition("nvme0n1", "nvme0n1p2", "259:2");
         std::string mounts =
             "612 590 0:52 / / rw,relatime master:300 - overlay overlay rw,"
             "lowerdir=/var/lib/docker/overlay2/l/6Y5IM2XLZ3:/var/lib/docker/overlay2/l/QHXCHN4W2A,"
             "upperdir=/var/lib/docker/overlay2/9f1c2e/diff,workdir=/var/lib/docker/overlay2/9f1c2e/work\n"
             "613 612 0:55 / /proc rw,nosuid,nodev,noexec,relatime - proc proc rw\n";
         for (const char* file : {"resolv.conf", "hostname", "hosts"}) {
           mounts += std::string("620 612 259:2 /var/lib/docker/containers/3f2ab1/") + file + " /etc/" + file +
                     " rw,relatime - ext4 /dev/nvme0n1p2 rw\n";
         }
         tree.Write("proc/self/mountinfo", mounts);
       },
       {"nvme0n1"}},
      {"a container's overlay", [](const BlockTree& tree) { tree.MountRoot("0:45", "overlay", "overlay"); }, {}},
      {"overlays whose layers lie on themselves and on each other",
       [](const BlockTree& tree) {
         AddAtomicDisks(tree);
         tree.Write("proc/self/mountinfo",
                    "1 0 0:40 / / rw - overlay overlay rw,lowerdir=/:/x,upperdir=/y\n"
                    "2 1 0:41 / /x rw - overlay overlay rw,lowerdir=/y/a:/x/b\n"
                    "3 1 0:42 / /y rw - overlay overlay rw,lowerdir=/x/c\n");
       },
       {}},
      {"no mountinfo", [](const BlockTree&) {}, {}},
  };
  for (const Row& row : rows) {
    BlockTree tree;
    row.build(tree);
    EXPECT_EQ(FindSystemDisks(tree.Root()), row.disks) << row.name;
  }
}

TEST(DiskProbe, RemovableMediaNeverDecideTheFirstDrive) {
  struct Row {
    const char* name;
    std::function<void(const BlockTree&)> build;
    std::optional<std::string> first;
  };
  auto sdCard = [](const BlockTree& tree) {
    tree.AddDisk("mmcblk0", kCardReader, "179:0");
    tree.Write("sys/devices/" + kCardReader + "/type", "SD\n");
  };
  auto usbStick = [](const BlockTree& tree) {
    tree.AddDisk("sda", kUsbStick, "8:0");
    tree.Write("sys/block/sda/removable", "1\n");
  };
  const std::vector<Row> rows = {
      {"SD card beside the NVMe system disk",
       [&](const BlockTree& tree) {
         sdCard(tree);
         AddMultipathNvme(tree);
         tree.AddPartition("nvme0n1", "nvme0n1p2", "259:2");
         tree.MountRoot("259:2", "ext4", "/dev/nvme0n1p2");
       },
       "nvme0n1"},
      {"USB stick and SD card beside a data disk, system disk unknown",
       [&](const BlockTree& tree) {
         usbStick(tree);
         sdCard(tree);
         tree.AddDisk("sdb", AtaPort(3), "8:16");
       },
       "sdb"},
      {"USB hard disk (removable flag 0) beside the internal disk",
       [](const BlockTree& tree) {
         tree.AddDisk("sda", kUsbStick, "8:0");
         tree.AddDisk("nvme0n1", kNvmeController, "259:0", false);
       },
       "nvme0n1"},
      {"a live system on a USB stick",
       [&](const BlockTree& tree) {
         usbStick(tree);
         tree.AddPartition("sda", "sda1", "8:1");
         tree.AddDisk("nvme0n1", kNvmeController, "259:0", false);
         tree.MountRoot("8:1", "iso9660", "/dev/sda1");
       },
       "nvme0n1"},
      {"the system disk before a disk on a lower port",
       [](const BlockTree& tree) {
         tree.AddDisk("sda", AtaPort(1), "8:0");
         tree.AddDisk("sdb", AtaPort(2), "8:16");
         tree.AddPartition("sdb", "sdb2", "8:18");
         tree.MountRoot("8:18", "ext4", "/dev/sdb2");
       },
       "sdb"},
      {"eMMC system disk beside an SD card",
       [&](const BlockTree& tree) {
         tree.AddDisk("mmcblk1", kEmmc, "179:32");
         tree.Write("sys/devices/" + kEmmc + "/type", "MMC\n");
         tree.AddDisk("mmcblk1boot0", kEmmc, "179:40");
         tree.AddPartition("mmcblk1", "mmcblk1p2", "179:34");
         sdCard(tree);
         tree.MountRoot("179:34", "ext4", "/dev/mmcblk1p2");
       },
       "mmcblk1"},
      {"a board that runs from its SD card",
       [&](const BlockTree& tree) {
         sdCard(tree);
         tree.AddPartition("mmcblk0", "mmcblk0p2", "179:2");
         tree.MountRoot("179:2", "ext4", "/dev/mmcblk0p2");
       },
       "mmcblk0"},
      {"only a USB stick, not the system disk", usbStick, std::nullopt},
  };
  for (const Row& row : rows) {
    BlockTree tree;
    row.build(tree);
    EXPECT_EQ(ChooseFirstDrive(tree.Root()), row.first) << row.name;
  }
}

// The text udev records for a serial field: blanks trimmed, inner runs of
// blanks turned into one '_'.
std::string AsUdevRecordsIt(std::string_view field) {
  std::string text;
  bool blank = false;
  for (char c : field) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    if (blank && !text.empty()) text += '_';
    blank = false;
    text += c;
  }
  return text;
}

std::string VpdPage80(const std::string& serial) {
  return std::string("\0\x80\0", 3) + static_cast<char>(serial.size()) + serial;
}

TEST(DriveSerialSources, OneDriveGivesOneSerialWhateverSourceIsReadable) {
  struct Row {
    const char* name;
    std::string field;  // as the device reports it
    std::string attribute;
    std::string devicePath;
    bool nvme;
  };
  const std::vector<Row> rows = {
      {"NVMe, left-justified", "S4EWNX0R123456      ", "device/serial", kNvmeController, true},
      {"NVMe, odd length", "21154V801234A       ", "device/serial", kNvmeController, true},
      {"NVMe, inner blank", "ABC 123             ", "device/serial", kNvmeController, true},
      {"SATA, odd length", "     WD-WCC4N7PL2K9X", "device/vpd_pg80", AtaPort(1), false},
      {"SATA, short serial", "            Z9AABCDE", "device/vpd_pg80", AtaPort(1), false},
  };
  for (const Row& row : rows) {
    const std::string name = row.nvme ? "nvme0n1" : "sda";
    const std::string dev = row.nvme ? "259:0" : "8:0";
    BlockTree tree;
    tree.AddDisk(name, row.devicePath, dev, !row.nvme);
    if (!row.nvme) tree.Write("sys/block/sda/device/vendor", "ATA     \n");
    tree.Write("run/udev/data/b" + dev, "E:ID_SERIAL_SHORT=" + AsUdevRecordsIt(row.field) + "\n");
    const std::string fromUdev = ReadDriveSerial(tree.Root(), name);

    tree.Write("sys/block/" + name + "/" + row.attribute, row.nvme ? row.field + "\n" : VpdPage80(row.field));
    const std::string fromDevice = ReadDriveSerial(tree.Root(), name);

    EXPECT_EQ(fromDevice, row.field) << row.name;
    EXPECT_EQ(fromUdev, row.field) << row.name;
    EXPECT_EQ(NormalizeDiskSerial(fromUdev), NormalizeDiskSerial(fromDevice)) << row.name;
  }
  // The drive: the padded field keeps the last character.
  EXPECT_EQ(NormalizeDiskSerial("     WD-WCC4N7PL2K9X"), "W -DCW4C7NLPK2X9");
}

TEST(DriveSerialSources, SourcesInOrder) {
  BlockTree tree;
  tree.AddDisk("vda", "pci0000:00/0000:00:05.0/virtio1", "254:0");
  EXPECT_EQ(ReadDriveSerial(tree.Root(), "vda"), "");
  tree.Write("run/udev/data/b254:0", "S:disk/by-id/virtio-X\nE:ID_SERIAL_SHORT=UD_EV\n");
  EXPECT_EQ(ReadDriveSerial(tree.Root(), "vda"), "UD_EV");  // no known field: as recorded
  tree.Write("sys/block/vda/device/vpd_pg80", std::string("\0\x83\0\x02"
                                                          "ab",
                                                          6));
  EXPECT_EQ(ReadDriveSerial(tree.Root(), "vda"), "UD_EV");  // not page 80h
  tree.Write("sys/block/vda/device/vpd_pg80", VpdPage80("  Z1X2Y3"));
  EXPECT_EQ(ReadDriveSerial(tree.Root(), "vda"), "  Z1X2Y3");
  // An empty attribute is the device saying it has no serial.
  tree.Write("sys/block/vda/serial", "");
  EXPECT_EQ(ReadDriveSerial(tree.Root(), "vda"), "");
  tree.Write("sys/block/vda/serial", "VIRTIO ");
  EXPECT_EQ(ReadDriveSerial(tree.Root(), "vda"), "VIRTIO ");
  tree.Write("sys/block/vda/device/serial", "0x1a2b3c4d\n");
  EXPECT_EQ(ReadDriveSerial(tree.Root(), "vda"), "0x1a2b3c4d");
}

TEST(DriveSerialSources, RestoresFieldsFromUdev) {
  const std::vector<std::tuple<std::string, SerialField, std::string>> rows = {
      {"S4EWNX0R123456", SerialField::Nvme, "S4EWNX0R123456      "},
      {"ABC_123", SerialField::Nvme, "ABC 123             "},
      {"WD-WCC4N7PL2K9X", SerialField::AtaThroughScsi, "     WD-WCC4N7PL2K9X"},
      {"12345678901234567890123", SerialField::AtaThroughScsi, "12345678901234567890123"},
      {"6002248012_34", SerialField::AsRecorded, "6002248012_34"},
      {"", SerialField::Nvme, "                    "},
  };
  for (const auto& [recorded, field, restored] : rows) {
    EXPECT_EQ(RestoreSerialField(recorded, field), restored) << recorded;
  }
}

TEST(DriveSerialSources, VpdPage80) {
  EXPECT_EQ(SerialFromVpdPage80(std::string("\0\x80\0\x08  Z1X2Y3junk", 16)), "  Z1X2Y3");
  EXPECT_EQ(SerialFromVpdPage80(std::string("\0\x83\0\x02"
                                            "ab",
                                            6)),
            std::nullopt);
  EXPECT_EQ(SerialFromVpdPage80(std::string("\0\x80\0\x10short", 9)), "short");
  EXPECT_EQ(SerialFromVpdPage80("\0"), std::nullopt);
}

}  // namespace
}  // namespace quellor
