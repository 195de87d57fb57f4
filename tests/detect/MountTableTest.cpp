// Reading proc/self/mountinfo: the kernel's escapes, which mount holds a
// path, and the layers of an overlay in each of the forms kernels write.

#include "detect/linux/MountTable.h"

#include <gtest/gtest.h>

namespace quellor {
namespace {

TEST(MountTable, ParsesFieldsAndUndoesEscapes) {
  const std::vector<MountEntry> mounts = ParseMountTable(
      "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
      "40 36 8:17 / /run/media/player/Game\\040Disk rw,nosuid shared:9 master:2 - ntfs3 /dev/sdb1 rw,uid=1000\n"
      "\n"
      "too few fields\n"
      "41 36 0:50 / /tmp rw\n");
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0].deviceNumber, "98:0");
  EXPECT_EQ(mounts[0].root, "/mnt1");
  EXPECT_EQ(mounts[0].mountPoint, "/mnt2");
  EXPECT_EQ(mounts[0].type, "ext3");
  EXPECT_EQ(mounts[0].source, "/dev/root");
  EXPECT_EQ(mounts[0].superOptions, "rw,errors=continue");
  EXPECT_EQ(mounts[1].mountPoint, "/run/media/player/Game Disk");
  EXPECT_EQ(mounts[1].type, "ntfs3");
  // No separator: the mount is still there, its type unknown.
  EXPECT_EQ(mounts[2].mountPoint, "/tmp");
  EXPECT_EQ(mounts[2].type, "");
}

TEST(MountTable, TheMountHoldingAPath) {
  const std::vector<MountEntry> mounts = ParseMountTable(
      "1 0 0:30 / / ro - overlay composefs ro\n"
      "2 1 0:35 /root /sysroot ro - btrfs /dev/nvme0n1p3 rw\n"
      "3 1 0:26 / /run rw - tmpfs tmpfs rw\n"
      "4 1 259:2 / /boot rw - ext4 /dev/nvme0n1p2 rw\n"
      "5 1 0:36 / /run rw - tmpfs tmpfs rw\n");
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"/sysroot/ostree/repo/objects", "2"},
      {"/sysroot", "2"},
      {"/sysrootx/a", "1"},
      {"/run/ostree/.private/cfsroot-lower", "5"},  // the later of two mounts at /run
      {"/boot/efi", "4"},
      {"/", "1"},
  };
  auto id = [&](const MountEntry* mount) {
    if (!mount) return std::string("none");
    return std::to_string(mount - mounts.data() + 1);
  };
  for (const auto& [path, expected] : rows) EXPECT_EQ(id(MountHolding(mounts, path)), expected) << path;
  EXPECT_EQ(id(MountHolding(mounts, "relative/path")), "none");
  EXPECT_EQ(id(MountAt(mounts, "/run")), "5");
  EXPECT_EQ(id(MountAt(mounts, "/run/user")), "none");
}

TEST(MountTable, OverlayLayersInEveryForm) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
      // composefs through the newer mount interface (Linux 6.8 and later)
      {"ro,seclabel,lowerdir+=/run/ostree/.private/cfsroot-lower,datadir+=/sysroot/ostree/repo/objects,"
       "redirect_dir=on,metacopy=on",
       {"/run/ostree/.private/cfsroot-lower", "/sysroot/ostree/repo/objects"}},
      // the same through mount(2): "::" before the data-only layer
      {"ro,lowerdir=/run/ostree/.private/cfsroot-lower::/sysroot/ostree/repo/objects,redirect_dir=on,metacopy=on",
       {"/run/ostree/.private/cfsroot-lower", "/sysroot/ostree/repo/objects"}},
      // a container's layers, its upper directory last as the kernel lists it
      {"rw,lowerdir=/var/lib/docker/l/A:/var/lib/docker/l/B,upperdir=/var/lib/docker/9f/diff,"
       "workdir=/var/lib/docker/9f/work",
       {"/var/lib/docker/l/A", "/var/lib/docker/l/B", "/var/lib/docker/9f/diff"}},
      // a colon, comma and space inside a layer's path are escaped
      {"rw,lowerdir=/games/a\\072b:/games/c\\054d\\040e", {"/games/a:b", "/games/c,d e"}},
      {"rw", {}},
  };
  for (const auto& [options, layers] : rows) {
    MountEntry overlay;
    overlay.type = "overlay";
    overlay.superOptions = options;
    EXPECT_EQ(OverlayDirectories(overlay), layers) << options;
  }
  MountEntry btrfs;
  btrfs.type = "btrfs";
  btrfs.superOptions = "rw,lowerdir=/x";
  EXPECT_TRUE(OverlayDirectories(btrfs).empty());
}

}  // namespace
}  // namespace quellor
