// Trees and databases made to break the detection: links out of the root,
// link loops, FIFOs, huge and sparse files, binary garbage, cyclic and
// bloated udev databases, absurd numbers.

#include "detect/Detection.h"
#include "detect/linux/DiskProbe.h"
#include "detect/linux/MachineRoot.h"
#include "detect/linux/PciIdDatabase.h"
#include "detect/linux/SysfsFiles.h"
#include "detect/linux/TreeSystemFacts.h"
#include "detect/linux/UdevHardwareDatabase.h"
#include "submit/CompactJsonWriter.h"
#include "tests/detect/ProbeTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <functional>

namespace quellor {
namespace {

std::optional<std::string> ReadThrough(int fd) {
  if (fd < 0) return std::nullopt;
  std::string text(256, '\0');
  const ssize_t count = ::read(fd, text.data(), text.size());
  ::close(fd);
  if (count < 0) return std::nullopt;
  text.resize(static_cast<size_t>(count));
  return text;
}

// The same tree for each way of resolving a path inside a root.
TEST(MachineRoot, ResolvesEveryPathInsideTheRoot) {
  TempTree outside;
  outside.Write("secret", "OUTSIDE");
  TempTree tree;
  tree.Write("etc/secret", "INSIDE");
  tree.Link("absolute", "/etc/secret");
  tree.Link("relative", "../../../../../../../../../etc/secret");
  tree.Link("dir/up", "../../../..");
  tree.Link("linked", "/etc");
  tree.Link("escape", (outside.Root() / "secret").string());
  tree.Link("escape-dir", outside.Root().string());
  tree.Link("loop-a", "loop-b");
  tree.Link("loop-b", "loop-a");
  tree.Link("self", "self");

  struct Row {
    const char* path;
    std::optional<std::string> content;  // nullopt: the open fails
  };
  const std::vector<Row> rows = {
      {"etc/secret", "INSIDE"},
      {"/etc/secret", "INSIDE"},
      {"absolute", "INSIDE"},
      {"relative", "INSIDE"},
      {"dir/up/etc/secret", "INSIDE"},
      {"linked/secret", "INSIDE"},
      {"../../../../etc/secret", "INSIDE"},
      {"etc/../etc/./secret", "INSIDE"},
      {"escape", std::nullopt},
      {"escape-dir/secret", std::nullopt},
      {"loop-a", std::nullopt},
      {"self/x", std::nullopt},
      {"etc/secret/x", std::nullopt},
      {"missing", std::nullopt},
  };
  const int rootFd = ::open(tree.Root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(rootFd, 0);
  const MachineRoot root(tree.Root());
  const std::vector<std::pair<const char*, std::function<int(const char*)>>> methods = {
      {"kernel", [&](const char* path) { return OpenInRootWithKernel(rootFd, path, O_RDONLY); }},
      {"components", [&](const char* path) { return OpenInRootByComponents(rootFd, path, O_RDONLY); }},
      {"root", [&](const char* path) { return root.Open(path, O_RDONLY); }},
  };
  for (const auto& [method, open] : methods) {
    errno = 0;
    const int probe = open("etc/secret");
    if (probe < 0 && errno == ENOSYS) continue;  // a kernel without openat2
    if (probe >= 0) ::close(probe);
    for (const Row& row : rows) {
      EXPECT_EQ(ReadThrough(open(row.path)), row.content) << method << ": " << row.path;
    }
  }
  ::close(rootFd);
  EXPECT_TRUE(root.EntryExists("escape"));  // the link itself is there
  EXPECT_TRUE(root.EntryExists("linked/secret"));
  EXPECT_FALSE(root.EntryExists("escape-dir/secret"));
  EXPECT_FALSE(root.EntryExists("missing"));
}

// Path descriptors (the directories that EntryExists and LinkText look
// into) through the kernel's resolution, and opens below a directory that
// follow no link: openat2 refuses O_PATH with O_NOCTTY, so the kernel's way
// was never taken.
TEST(MachineRoot, KernelOpensPathDescriptorsInsideTheRoot) {
  TempTree tree;
  tree.Write("etc/secret", "INSIDE");
  tree.Link("linked", "/etc");
  const int rootFd = ::open(tree.Root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(rootFd, 0);
  errno = 0;
  const int directoryFd = OpenInRootWithKernel(rootFd, "linked", O_PATH | O_DIRECTORY);
  if (directoryFd < 0 && errno == ENOSYS) {
    ::close(rootFd);
    GTEST_SKIP() << "a kernel without openat2";
  }
  ASSERT_GE(directoryFd, 0) << std::strerror(errno);
  EXPECT_EQ(ReadThrough(::openat(directoryFd, "secret", O_RDONLY | O_CLOEXEC)), "INSIDE");
  ::close(directoryFd);
  EXPECT_EQ(ReadThrough(OpenBelowWithoutLinks(rootFd, "etc/secret", O_RDONLY)), "INSIDE");
  EXPECT_LT(OpenBelowWithoutLinks(rootFd, "linked/secret", O_RDONLY), 0);
  EXPECT_LT(OpenBelowWithoutLinks(rootFd, "../secret", O_RDONLY), 0);
  ::close(rootFd);
}

TEST(MachineRoot, MissingRootOpensNothing) {
  const MachineRoot root("/nonexistent-root");
  EXPECT_EQ(root.OpenError(), ENOENT);
  EXPECT_LT(root.Open("etc/os-release", O_RDONLY), 0);
  EXPECT_FALSE(ReadFileText(root / "etc/os-release"));
  EXPECT_EQ((root / "etc" / "os-release").string(), "/nonexistent-root/etc/os-release");
}

TEST(MachineRoot, ThisMachineIsItsOwnRoot) {
  const MachineRoot root("/");
  EXPECT_EQ(ReadFileText(root / "proc/self/status", 64).value_or("").substr(0, 5), "Name:");
}

// A tree whose kernel release is a link to the process's environment: the
// environment must not reach the report (where it would travel to the site).
TEST(HostileTree, LinksOutOfTheRootReadNothingOutside) {
  TempTree tree;
  tree.Link("proc/sys/kernel/osrelease", "/proc/self/environ");
  tree.Link("proc/sys/kernel/arch", "../../../../../../../../../proc/self/environ");
  tree.Link("etc/os-release", "/etc/os-release");
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary, {tree.Root()});
  EXPECT_EQ(summary.OsName, "");
  EXPECT_FALSE(report.isMember("Win32_OperatingSystem")) << WriteCompactJson(report);
}

// A drive serial linked to a file of this machine (/etc/shadow would put a
// kilobyte of it into the request).
TEST(HostileTree, DriveSerialLinkedOutOfTheRootReadsNothing) {
  TempTree outside;
  outside.Write("shadow", "root:$6$secret:19000:0:99999:7:::\n");
  TempTree tree;
  tree.Link("sys/block/vda/device", "../../devices/virtio0");
  tree.Link("sys/block/vda/serial", (outside.Root() / "shadow").string());
  tree.Link("sys/devices/virtio0/serial", "../../../../../../../../.." + outside.Root().string() + "/shadow");
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary, {tree.Root()});
  EXPECT_EQ(report["DiskDriver"]["SerialNumber"].asString(), "") << WriteCompactJson(report);
}

// The disk's "dev" attribute named udev's database file by pasting its text
// into a path; "../.." in it walked to another file.
TEST(HostileTree, DeviceNumberThatIsAPathNamesNoFile) {
  TempTree tree;
  tree.Link("sys/block/vda/device", "../../devices/virtio0");
  tree.Write("sys/block/vda/dev", "../../../etc/fake\n");
  std::filesystem::create_directories(tree.Root() / "run/udev/data/b..");
  tree.Write("run/udev/etc/fake", "E:ID_SERIAL_SHORT=FROMPATH\n");
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary, {tree.Root()});
  EXPECT_EQ(report["DiskDriver"]["SerialNumber"].asString(), "");
}

// Memory blocks: a block size times the block count that wrapped to 0, and
// block directories linked out of the tree.
TEST(HostileTree, MemoryBlocksNeitherWrapNorLeaveTheRoot) {
  TempTree tree;
  tree.Write("sys/devices/system/memory/block_size_bytes", "8000000000000000\n");
  tree.Write("sys/devices/system/memory/memory0/online", "1\n");
  tree.Write("sys/devices/system/memory/memory1/online", "1\n");
  HardwareSummary summary;
  Json::Value report = RunDetection(summary, {tree.Root()});
  EXPECT_FALSE(report.isMember("Win32_PhysicalMemory")) << WriteCompactJson(report);

  TempTree outside;
  outside.Write("online", "1\n");
  tree.Write("sys/devices/system/memory/block_size_bytes", "8000000\n");
  tree.Link("sys/devices/system/memory/memory2", outside.Root().string());
  tree.Link("sys/devices/system/memory/memory3/online", (outside.Root() / "online").string());
  report = RunDetection(summary, {tree.Root()});
  EXPECT_EQ(report["Win32_PhysicalMemory"][0]["Capacity"].asString(), "268435456");
}

// What a tree copied from a real machine holds: absolute and relative links
// that mean the tree's own files.
TEST(HostileTree, LinksInsideACopiedTreeWork) {
  TempTree tree;
  tree.Write("usr/lib/os-release", "PRETTY_NAME=\"Copied Linux\"\n");
  tree.Link("etc/os-release", "../usr/lib/os-release");
  tree.Write("realproc/osrelease", "6.1.0-copied\n");
  tree.Link("proc/sys/kernel/osrelease", "/realproc/osrelease");
  const std::string device = "sys/devices/pci0000:00/0000:00:1f.6/net/eno1/";
  tree.Write(device + "ifindex", "2\n");
  tree.Write(device + "type", "1\n");
  tree.Write(device + "address", "00:1a:2b:3c:4d:5e\n");
  tree.Link(device + "device", "../../../0000:00:1f.6");
  tree.Link("sys/class/net/eno1", "/" + device);
  tree.Link("sys/block/sda/device", "/sys/devices/pci0000:00/0000:00:17.0/ata1");
  TreeSystemFacts facts(tree.Root());
  EXPECT_EQ(facts.KernelRelease(), "6.1.0-copied");
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary, {tree.Root()});
  EXPECT_EQ(summary.OsName, "Copied Linux");
  EXPECT_EQ(report["DiskDriver"]["SerialNumber"].asString(), "001A2B3C4D5E");
}

// FIFOs, a huge sparse file, binary garbage and a directory where files
// belong: the run ends, and finds nothing in them.
TEST(HostileTree, OddFilesEndTheRunQuickly) {
  TempTree tree;
  tree.Fifo("etc/os-release");
  tree.Fifo("proc/cpuinfo");
  tree.Fifo("sys/devices/system/cpu/online");
  {
    const auto path = tree.Root() / "usr/lib/os-release";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "PRETTY_NAME=x\n";
    std::filesystem::resize_file(path, 1ULL << 40);  // a terabyte of holes
  }
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919) & 0xFF));
  tree.Write("proc/sys/kernel/arch", garbage);
  tree.Write("sys/bus/pci/devices/0000:00:02.0/class", garbage);
  std::filesystem::create_directories(tree.Root() / "sys/block/sda/device/serial");
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary, {tree.Root()});
  EXPECT_TRUE(report.isObject());
  EXPECT_EQ(report["cpu"]["core"].asInt(), 1);
}

// A mount table of tens of thousands of overlays whose layers lie on one
// another, and as many mounts to look them up among: the search ends without
// a disk, and a real layer after them is never reached.
TEST(HostileTree, TangledOverlaysEndTheSystemDiskSearch) {
  constexpr int kMounts = 10000;
  std::string mounts = "1 0 0:40 / / rw - overlay overlay rw,lowerdir=";
  for (int layer = 0; layer < kMounts; ++layer) mounts += "/m" + std::to_string(layer) + "/x:";
  mounts += "/data\n";
  for (int mount = 0; mount < kMounts; ++mount) {
    const std::string point = "/m" + std::to_string(mount);
    mounts += "2 1 0:41 / " + point + " rw - overlay overlay rw,lowerdir=/m" + std::to_string((mount + 1) % kMounts) +
              "/y:/m" + std::to_string((mount + 7) % kMounts) + "/z\n";
  }
  mounts += "3 1 8:1 / /data rw - ext4 /dev/sda1 rw\n";
  TempTree tree;
  tree.Write("proc/self/mountinfo", mounts);
  EXPECT_EQ(FindSystemDisks(tree.Root()), std::vector<std::string>{});
}

TEST(CpuList, CountsDistinctProcessorsAndRefusesTheImpossible) {
  const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> rows = {
      {"0,0,0,0,0", 1},
      {"0-3,2-5", 6},
      {"4-7,0-3", 8},
      {"0-3,1-2", 4},
      {"0-65535", 65536},
      {"65536", std::nullopt},
      {"0-2147483647", std::nullopt},
      {"0-4294967294", std::nullopt},
      {"0-18446744073709551615", std::nullopt},
  };
  for (const auto& [list, count] : rows) EXPECT_EQ(CountCpuList(list), count) << list;

  TempTree tree;
  tree.Write("sys/devices/system/cpu/online", "0-4294967294\n");
  HardwareSummary summary;
  EXPECT_EQ(RunDetection(summary, {tree.Root()})["cpu"]["core"].asInt(), 1);
}

// A module of 2^63 bytes made the memory text "-8796093022208M".
TEST(HostileTree, ImpossibleModuleSizesAreRefused) {
  TempTree tree;
  tree.Write("run/udev/data/+dmi:id",
             "E:MEMORY_DEVICE_0_SIZE=9223372036854775808\nE:MEMORY_DEVICE_1_SIZE=8589934592\n"
             "E:MEMORY_DEVICE_2_SIZE=18446744073709551615\n");
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary, {tree.Root()});
  EXPECT_EQ(FormatMemoryText(summary.MemoryTotal), "8G");
  EXPECT_EQ(WriteCompactJson(report["Win32_PhysicalMemory"]),
            "[{\"Capacity\":\"8589934592\",\"Tag\":\"Physical Memory 1\"}]\n");
}

// ---- Udev's hardware database ----

// A hwdb.bin image from nodes that may point at each other by index, so that
// damaged shapes (cycles, huge prefixes) can be built.
struct HwdbNode {
  std::string prefix;
  std::vector<std::pair<char, size_t>> children;  // character, node index
  std::vector<std::pair<std::string, std::string>> values;
};

std::string HwdbImage(const std::vector<HwdbNode>& nodes, size_t root = 0) {
  std::string strings(1, '\0');
  std::map<std::string, std::uint64_t> stringOffsets;
  auto stringAt = [&](const std::string& text) -> std::uint64_t {
    if (text.empty()) return 0;
    auto [entry, added] = stringOffsets.emplace(text, 80 + strings.size());
    if (added) strings += text + '\0';
    return entry->second;
  };
  for (const HwdbNode& node : nodes) {
    stringAt(node.prefix);
    for (const auto& [key, value] : node.values) {
      stringAt(" " + key);
      stringAt(value);
    }
  }
  std::vector<std::uint64_t> offsets;
  std::uint64_t offset = 80 + strings.size();
  for (const HwdbNode& node : nodes) {
    offsets.push_back(offset);
    offset += 24 + 16 * (node.children.size() + node.values.size());
  }
  auto little = [](std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
  };
  std::string body;
  for (const HwdbNode& node : nodes) {
    little(body, stringAt(node.prefix));
    body.push_back(static_cast<char>(node.children.size()));
    body.append(7, '\0');
    little(body, node.values.size());
    for (const auto& [c, child] : node.children) {
      body.push_back(c);
      body.append(7, '\0');
      little(body, offsets[child]);
    }
    for (const auto& [key, value] : node.values) {
      little(body, stringAt(" " + key));
      little(body, stringAt(value));
    }
  }
  std::string header = "KSLPHHRH";
  for (std::uint64_t field :
       {std::uint64_t{252}, 80 + strings.size() + body.size(), std::uint64_t{80}, std::uint64_t{24}, std::uint64_t{16},
        std::uint64_t{16}, offsets[root], std::uint64_t{body.size()}, std::uint64_t{strings.size()}}) {
    little(header, field);
  }
  return header + strings + body;
}

const char kModalias[] = "pci:v00008086d00009A49sv000017AAsd0000380Dbc03sc00i00";

TEST(UdevHardwareDatabase, NodeThatPointsAtItselfIsADamagedFile) {
  // One node, whose "*" and "p" children are the node itself: 2^depth
  // paths to walk without a bound on work.
  const std::string image = HwdbImage({{"", {{'*', 0}, {'p', 0}}, {{"ID_MODEL_FROM_DATABASE", "Loop"}}}});
  ASSERT_LT(image.size(), 256u);
  UdevHardwareDatabase database = UdevHardwareDatabase::FromImage(image);
  EXPECT_TRUE(database.Lookup(kModalias).empty());
  EXPECT_TRUE(database.IsDamaged());
}

// The same database in a machine tree: the run ends, and the adapter is
// named by its ids.
TEST(HostileTree, CyclicHardwareDatabaseEndsTheRun) {
  TempTree tree;
  tree.Write("usr/lib/udev/hwdb.bin", HwdbImage({{"", {{'*', 0}, {'p', 0}}, {{"ID_MODEL_FROM_DATABASE", "Loop"}}}}));
  const std::string device = "sys/bus/pci/devices/0000:00:02.0/";
  tree.Write(device + "class", "0x030000\n");
  tree.Write(device + "vendor", "0x8086\n");
  tree.Write(device + "device", "0x9a49\n");
  HardwareSummary summary;
  RunDetection(summary, {tree.Root()});
  EXPECT_EQ(summary.GpuName, "8086:9a49");
}

TEST(UdevHardwareDatabase, LongPrefixesAtEveryLevelAreADamagedFile) {
  // A thousand levels below a "*", each with the same 64 KiB prefix: the
  // patterns of that subtree would reach 64 MB, each matched in turn.
  std::vector<HwdbNode> nodes;
  nodes.push_back({"pci:", {{'*', 1}}, {}});
  const std::string prefix(64 * 1024, 'x');
  for (size_t level = 1; level <= 1000; ++level) {
    HwdbNode node{prefix, {}, {{"ID_MODEL_FROM_DATABASE", "Deep"}}};
    if (level < 1000) node.children.push_back({'y', level + 1});
    nodes.push_back(node);
  }
  const std::string image = HwdbImage(nodes);
  UdevHardwareDatabase database = UdevHardwareDatabase::FromImage(image);
  EXPECT_TRUE(database.Lookup(kModalias).empty());
  EXPECT_TRUE(database.IsDamaged());
}

TEST(UdevHardwareDatabase, DamagedFileCountsAsAbsentForLaterLookups) {
  const std::string image = HwdbImage({
      {"pci:v0000", {{'8', 1}, {'X', 2}}, {}},
      {"086*", {}, {{"ID_VENDOR_FROM_DATABASE", "Intel Corporation"}}},
      {"", {{'Y', 2}}, {}},  // points at itself: found only on the way to "X"
  });
  UdevHardwareDatabase database = UdevHardwareDatabase::FromImage(image);
  EXPECT_EQ(database.Lookup(kModalias).size(), 1u);
  EXPECT_TRUE(database
                  .Lookup("pci:v0000XYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY"
                          "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY")
                  .empty());
  EXPECT_TRUE(database.IsDamaged());
  EXPECT_TRUE(database.Lookup(kModalias).empty());
}

TEST(UdevHardwareDatabase, ModaliasWithGlobCharactersMatchesNothing) {
  const std::string image = HwdbImage({{"pci:*", {}, {{"ID_MODEL_FROM_DATABASE", "Any"}}}});
  UdevHardwareDatabase database = UdevHardwareDatabase::FromImage(image);
  EXPECT_EQ(database.Lookup(kModalias).size(), 1u);
  EXPECT_TRUE(database.Lookup("pci:*").empty());
  EXPECT_TRUE(database.Lookup(std::string(2000, 'p')).empty());
  EXPECT_FALSE(database.IsDamaged());
}

// ---- PCI id database ----

TEST(PciIdDatabase, FileLargerThanTheLimitCountsAsMissing) {
  TempTree tree;
  tree.Write("pci.ids", "8086  Intel Corporation\n\t9a49  TigerLake-LP GT2\n");
  const MachineRoot root(tree.Root());
  EXPECT_TRUE(PciIdDatabase(root / "pci.ids").Lookup(0x8086, 0x9a49));
  std::filesystem::resize_file(tree.Root() / "pci.ids", PciIdDatabase::kMaximumSize + 1);
  EXPECT_EQ(PciIdDatabase(root / "pci.ids").Lookup(0x8086, 0x9a49), std::nullopt);
}

}  // namespace
}  // namespace quellor
