// Tables for the parsing rules of the Linux probes, and the order of their
// sources on small trees built per case.

#include "detect/linux/CpuProbe.h"
#include "detect/linux/GlobPattern.h"
#include "detect/linux/GpuProbe.h"
#include "detect/linux/LinuxQueryService.h"
#include "detect/linux/MemoryProbe.h"
#include "detect/linux/NetProbe.h"
#include "detect/linux/OsProbe.h"
#include "detect/linux/PciIdDatabase.h"
#include "detect/linux/SysfsFiles.h"
#include "detect/linux/TreeSystemFacts.h"
#include "detect/linux/UdevHardwareDatabase.h"

#include "tests/detect/ProbeTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

namespace quellor {
namespace {

// ---- Text rules ----

TEST(SysfsFiles, NaturalOrder) {
  const std::vector<std::pair<std::string, std::string>> ordered = {
      {"nvme2n1", "nvme10n1"}, {"sda", "sdb"},         {"nvme0n1", "sda"}, {"vda", "vdb"},
      {"sdz", "sdz1"},         {"mmcblk0", "mmcblk1"}, {"a9", "a10"},      {"a01", "a1"},
  };
  for (const auto& [before, after] : ordered) {
    EXPECT_TRUE(NaturalLess(before, after)) << before << " < " << after;
    EXPECT_FALSE(NaturalLess(after, before)) << after << " !< " << before;
  }
  EXPECT_FALSE(NaturalLess("sda", "sda"));
}

TEST(SysfsFiles, ParseUnsigned) {
  EXPECT_EQ(ParseUnsigned("4096\n"), 4096u);
  EXPECT_EQ(ParseUnsigned("0x030000", 16), 0x030000u);
  EXPECT_EQ(ParseUnsigned("8000000", 16), 0x8000000u);
  EXPECT_EQ(ParseUnsigned(""), std::nullopt);
  EXPECT_EQ(ParseUnsigned("12abc"), std::nullopt);
  EXPECT_EQ(ParseUnsigned("-1"), std::nullopt);
}

TEST(TreeSystemFacts, CountsCpuLists) {
  const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> rows = {
      {"0", 1},
      {"0-3", 4},
      {"0-3,6-7\n", 6},
      {"0,2,4", 3},
      {"0-63", 64},
      {"", std::nullopt},
      {"3-1", std::nullopt},
      {"a", std::nullopt},
      {"0-", std::nullopt},
  };
  for (const auto& [list, count] : rows) EXPECT_EQ(CountCpuList(list), count) << list;
}

TEST(OsProbe, ReadsOsReleaseValues) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
      {"NAME=x\nPRETTY_NAME=Arch\n", "Arch"},
      {"PRETTY_NAME='Single \"quoted\"'\n", "Single \"quoted\""},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME\"\n", "Say \"hi\" $HOME"},
      {"PRETTY_NAME_EXTRA=\"no\"\n", std::nullopt},
      {"PRETTY_NAME=\"\"\n", std::nullopt},
      {"NAME=\"Debian\"\n", std::nullopt},
  };
  for (const auto& [text, value] : rows) {
    EXPECT_EQ(FindOsReleaseValue(text, "PRETTY_NAME"), value) << text;
  }
}

TEST(OsProbe, ArchitectureFromMachineName) {
  for (const char* machine : {"x86_64", "aarch64", "ppc64le", "s390x", "riscv64", "loongarch64"}) {
    EXPECT_EQ(ArchitectureOfMachine(machine), "64-bit") << machine;
  }
  for (const char* machine : {"i686", "i386", "armv7l", "mips"}) {
    EXPECT_EQ(ArchitectureOfMachine(machine), "32-bit") << machine;
  }
}

TEST(CpuProbe, ClockFromBrand) {
  EXPECT_EQ(ClockFromBrand("Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"), 3200u);
  EXPECT_EQ(ClockFromBrand("Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.4GHz"), 2400u);
  EXPECT_EQ(ClockFromBrand("Pentium(R) @ 2.666 GHz"), 2666u);
  EXPECT_EQ(ClockFromBrand("AMD Ryzen 7 5800X 8-Core Processor"), std::nullopt);
  EXPECT_EQ(ClockFromBrand("Odd @ fastGHz"), std::nullopt);
  EXPECT_EQ(ParseScaledDecimal("2599.998", 0), 2600u);
  EXPECT_EQ(ParseScaledDecimal("2599.4", 0), 2599u);
  EXPECT_EQ(ParseScaledDecimal("1,5", 0), std::nullopt);
}

std::string SmbiosType17(std::uint16_t size, std::uint32_t extended = 0, std::uint8_t length = 0x28) {
  std::string raw(length, '\0');
  raw[0] = 17;
  raw[1] = static_cast<char>(length);
  raw[0x0C] = static_cast<char>(size & 0xFF);
  raw[0x0D] = static_cast<char>(size >> 8);
  if (length >= 0x20) {
    for (int i = 0; i < 4; ++i) raw[0x1C + i] = static_cast<char>(extended >> (8 * i));
  }
  return raw + std::string("\0\0", 2);
}

TEST(MemoryProbe, SmbiosMemoryDeviceSizes) {
  EXPECT_EQ(SmbiosMemoryDeviceSize(SmbiosType17(8192)), 8589934592ULL);
  EXPECT_EQ(SmbiosMemoryDeviceSize(SmbiosType17(0x8000 | 512)), 524288ULL);  // KiB units
  EXPECT_EQ(SmbiosMemoryDeviceSize(SmbiosType17(0)), 0u);                    // empty slot
  EXPECT_EQ(SmbiosMemoryDeviceSize(SmbiosType17(0xFFFF)), 0u);               // unknown
  EXPECT_EQ(SmbiosMemoryDeviceSize(SmbiosType17(0x7FFF, 65536)), 68719476736ULL);
  EXPECT_EQ(SmbiosMemoryDeviceSize(SmbiosType17(0x7FFF, 65536, 0x1C)), 0u);  // too short
  EXPECT_EQ(SmbiosMemoryDeviceSize(std::string("\x10\x28", 2) + std::string(0x26, '\x10')), 0u);
  EXPECT_EQ(SmbiosMemoryDeviceSize("\x11"), 0u);
}

TEST(MemoryProbe, MemTotalOfMemInfo) {
  const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> rows = {
      {"MemTotal:       16314628 kB\n", 16314628ULL << 10},
      {"MemFree: 1 kB\nMemTotal:\t2048 kB\n", 2048ULL << 10},
      {"MemTotal:       16314628\n", std::nullopt},  // no unit
      {"MemTotal:       0 kB\n", std::nullopt},
      {"MemTotal:       99999999999999999999 kB\n", std::nullopt},
      {"MemTotal:       18014398509481984 kB\n", std::nullopt},  // bytes overflow 64 bits
      {"MemAvailable:   2048 kB\n", std::nullopt},
  };
  for (const auto& [text, bytes] : rows) {
    TempTree tree;
    tree.Write("proc/meminfo", text);
    const auto modules = ProbeMemoryModules(tree.Root());
    EXPECT_EQ(modules.empty() ? std::nullopt : std::optional(modules[0].capacityBytes), bytes) << text;
  }
}

TEST(LinuxQueryService, AdapterRamAsWindowsReportsIt) {
  const std::vector<std::pair<std::uint64_t, std::int32_t>> rows = {
      {0, 0},
      {268435456, 268435456},
      {2147483647, 2147483647},
      {2147483648ULL, -2147483647 - 1},
      {4294967295ULL, -1},
      {4294967296ULL, -1048576},
      {17179869184ULL, -1048576},
  };
  for (const auto& [bytes, value] : rows) EXPECT_EQ(AdapterRamOf(bytes), value) << bytes;
}

TEST(LinuxQueryService, RejectsOtherClassesAndQueriesForNothing) {
  FakeFacts facts;
  LinuxQueryService service("/nonexistent-root", facts);
  std::unique_ptr<IQueryEnumerator> enumerator;
  EXPECT_EQ(service.ExecQuery("Win32_Processor", {"Name"}, enumerator), WBEM_E_INVALID_CLASS);
  EXPECT_EQ(service.ExecQuery("Win32_OperatingSystem", {}, enumerator), WBEM_E_INVALID_QUERY);
  EXPECT_FALSE(enumerator);
}

// ---- PCI id database ----

TEST(PciIdDatabase, FindsVendorAndDeviceInFixture) {
  PciIdDatabase database(MachineRoot(std::filesystem::path(QUELLOR_TEST_DATA_DIR) / "fixtures/desktop") /
                         "usr/share/misc/pci.ids");
  auto names = database.Lookup(0x1002, 0x73bf);
  ASSERT_TRUE(names);
  EXPECT_EQ(names->vendor, "Advanced Micro Devices, Inc. [AMD/ATI]");
  EXPECT_EQ(names->device, "Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]");
  // After a subsystem line and a comment inside the block.
  EXPECT_EQ(database.Lookup(0x1002, 0x73df)->device, "Navi 22 [Radeon RX 6700/6700 XT/6750 XT / 6800M/6850M XT]");
  // Subsystem ids are no device ids; the search stops at the next vendor.
  EXPECT_EQ(database.Lookup(0x1002, 0x0e3a)->device, "");
  EXPECT_EQ(database.Lookup(0x1002, 0x2504)->device, "");
  EXPECT_EQ(database.Lookup(0x0e11, 0x0001)->device, "PCI to EISA Bridge");
  EXPECT_EQ(database.Lookup(0x8086, 0x1572)->device, "Ethernet Controller X710 for 10GbE SFP+");
  EXPECT_EQ(database.Lookup(0x1234, 0x0001), std::nullopt);
  EXPECT_EQ(database.Lookup(0x0003, 0x0000), std::nullopt);  // "C 03" is a class line
}

TEST(PciIdDatabase, MissingFileFindsNothing) {
  PciIdDatabase database(MachineRoot("/") / "nonexistent/pci.ids");
  EXPECT_EQ(database.Lookup(0x10de, 0x2504), std::nullopt);
}

TEST(PciIdDatabase, FindsDevicesInSystemDatabase) {
  if (!std::filesystem::exists("/usr/share/misc/pci.ids")) {
    GTEST_SKIP() << "Debian package pci.ids not installed";
  }
  PciIdDatabase database(MachineRoot("/") / "usr/share/misc/pci.ids");
  auto virtio = database.Lookup(0x1af4, 0x1050);
  ASSERT_TRUE(virtio);
  EXPECT_EQ(virtio->vendor, "Red Hat, Inc.");
  EXPECT_EQ(virtio->device, "Virtio 1.0 GPU");
  // Same device id under other vendors must not be taken.
  EXPECT_EQ(database.Lookup(0x10de, 0x1050)->device, "GF119M [GeForce GT 520M]");
  EXPECT_EQ(database.Lookup(0x8086, 0x1050)->device, "82562EZ 10/100 Ethernet Controller");

  // Every vendor and every device, found by bisection, against a plain
  // reading of the file line by line; and under each vendor the ids of the
  // next vendor's devices that it lacks itself, which a search that runs
  // past the end of a block would take.
  const std::string text = *ReadFileText(MachineRoot("/") / "usr/share/misc/pci.ids", 1 << 24);
  struct Vendor {
    std::uint16_t id;
    std::string name;
    std::map<std::uint16_t, std::string> devices;
  };
  std::vector<Vendor> vendors;
  auto idOf = [](std::string_view line) {
    return static_cast<std::uint16_t>(std::stoi(std::string(line.substr(0, 4)), nullptr, 16));
  };
  bool inVendors = true;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view line = NextLine(rest);
    if (line.starts_with("C ")) inVendors = false;  // the device classes follow the vendors
    if (!inVendors) continue;
    if (line.size() > 6 && line.substr(4, 2) == "  " && line.find_first_not_of("0123456789abcdef") == 4) {
      vendors.push_back({idOf(line), std::string(TrimBlanks(line.substr(6))), {}});
    } else if (!vendors.empty() && line.size() > 7 && line[0] == '\t' && line[1] != '\t') {
      vendors.back().devices[idOf(line.substr(1))] = std::string(TrimBlanks(line.substr(7)));
    }
  }
  size_t devices = 0, borrowed = 0;
  for (size_t v = 0; v < vendors.size(); ++v) {
    const Vendor& vendor = vendors[v];
    std::map<std::uint16_t, std::string> cases = vendor.devices;
    cases.emplace(0xfffe, "");  // mostly absent
    if (v + 1 < vendors.size()) {
      for (const auto& [id, name] : vendors[v + 1].devices) borrowed += cases.emplace(id, "").second;
    }
    for (const auto& [id, name] : cases) {
      const auto names = PciIdDatabase::LookupInText(text, vendor.id, id);
      ASSERT_TRUE(names) << std::hex << vendor.id;
      ASSERT_EQ(names->vendor, vendor.name) << std::hex << vendor.id;
      const auto device = vendor.devices.find(id);
      ASSERT_EQ(names->device, device == vendor.devices.end() ? "" : device->second)
          << std::hex << vendor.id << ":" << id;
    }
    devices += vendor.devices.size();
  }
  EXPECT_GT(devices, 10000u);
  EXPECT_GT(borrowed, 10000u);
}

// ---- Source order on small trees ----

TEST(CpuProbe, ClockSourcesInOrder) {
  struct Row {
    const char* name;
    bool baseFrequency, nominal, cpuid, brand, maxFrequency, cpuInfo;
    std::optional<std::uint32_t> clock;
  };
  const std::vector<Row> rows = {
      {"base_frequency", true, true, true, true, true, true, 2800},
      {"nominal_freq", false, true, true, true, true, true, 3000},
      {"cpuid", false, false, true, true, true, true, 3100},
      {"brand", false, false, false, true, true, true, 3200},
      {"cpuinfo_max_freq", false, false, false, false, true, true, 4000},
      {"cpu MHz", false, false, false, false, false, true, 1000},
      {"none", false, false, false, false, false, false, std::nullopt},
  };
  for (const Row& row : rows) {
    TempTree tree;
    const std::string cpu0 = "sys/devices/system/cpu/cpu0/";
    if (row.baseFrequency) tree.Write(cpu0 + "cpufreq/base_frequency", "2800000\n");
    if (row.nominal) tree.Write(cpu0 + "acpi_cppc/nominal_freq", "3000\n");
    if (row.maxFrequency) tree.Write(cpu0 + "cpufreq/cpuinfo_max_freq", "4000000\n");
    tree.Write("proc/cpuinfo", std::string("processor\t: 0\nmodel name\t: Some CPU\n") +
                                   (row.cpuInfo ? "cpu MHz\t\t: 999.500\n" : "") +
                                   "\nprocessor\t: 1\ncpu MHz\t\t: 1234.000\n");
    FakeFacts facts;
    if (row.cpuid) facts.m_baseClock = 3100;
    if (row.brand) facts.m_brand = "Some CPU @ 3.20GHz";
    const ProcessorFacts result = ProbeProcessor(tree.Root(), facts);
    EXPECT_EQ(result.clockMHz, row.clock) << row.name;
    EXPECT_EQ(result.name, row.brand ? "Some CPU @ 3.20GHz" : "Some CPU") << row.name;
  }
}

TEST(MemoryProbe, SourcesInOrder) {
  TempTree tree;
  EXPECT_TRUE(ProbeMemoryModules(tree.Root()).empty());
  // A kernel without memory hotplug: MemTotal as one module.
  tree.Write("proc/meminfo", "MemTotal:        3884564 kB\nMemFree:          123456 kB\n");
  auto modules = ProbeMemoryModules(tree.Root());
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].tag, "Physical Memory 0");
  EXPECT_EQ(modules[0].capacityBytes, 3884564ULL * 1024);

  tree.Write("sys/devices/system/memory/block_size_bytes", "8000000\n");
  tree.Write("sys/devices/system/memory/memory0/online", "1\n");
  tree.Write("sys/devices/system/memory/memory7/online", "1\n");
  tree.Write("sys/devices/system/memory/memory8/online", "0\n");
  modules = ProbeMemoryModules(tree.Root());
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].tag, "Physical Memory 0");
  EXPECT_EQ(modules[0].capacityBytes, 2 * 134217728ULL);

  tree.Write("sys/firmware/dmi/entries/17-3/raw", SmbiosType17(4096));
  modules = ProbeMemoryModules(tree.Root());
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].tag, "Physical Memory 3");
  EXPECT_EQ(modules[0].capacityBytes, 4294967296ULL);

  tree.Write("run/udev/data/+dmi:id",
             "E:MEMORY_DEVICE_10_SIZE=2147483648\nE:MEMORY_DEVICE_9_SIZE=1073741824\n"
             "E:MEMORY_DEVICE_2_PRESENT=0\nE:MEMORY_DEVICE_2_SIZE=1073741824\n");
  modules = ProbeMemoryModules(tree.Root());
  ASSERT_EQ(modules.size(), 2u);  // slot order is numeric, slot 2 is empty
  EXPECT_EQ(modules[0].tag, "Physical Memory 9");
  EXPECT_EQ(modules[1].tag, "Physical Memory 10");
}

// Present pages that fill more than all blocks but one make every block
// online without reading its state (memory8 has none here, so it counts only
// then); anything less, or text that is no count, leaves the states to read.
TEST(MemoryProbe, PresentPagesSpareReadingEveryBlock) {
  struct Row {
    const char* zoneinfo;  // nullptr: no proc/zoneinfo
    std::uint64_t blocks;
  };
  const std::vector<Row> rows = {
      {nullptr, 2},
      {"Node 0, zone   Normal\n  pages free     1\n        present  65536\n", 2},
      {"Node 0, zone    DMA32\n        present  32768\nNode 0, zone   Normal\n        present  32769\n", 3},
      {"        present  18446744073709551615\n        present  18446744073709551615\n", 2},
      {"        present  4503599627370496\n", 2},  // 2^52 pages of 4 KiB: no byte count
      {"        present  65537 pages\n", 2},
  };
  for (const Row& row : rows) {
    TempTree tree;
    tree.Write("sys/devices/system/memory/block_size_bytes", "8000000\n");
    tree.Write("sys/devices/system/memory/memory0/online", "1\n");
    tree.Write("sys/devices/system/memory/memory7/online", "1\n");
    std::filesystem::create_directories(tree.Root() / "sys/devices/system/memory/memory8");
    if (row.zoneinfo) tree.Write("proc/zoneinfo", row.zoneinfo);
    const auto modules = ProbeMemoryModules(tree.Root());
    ASSERT_EQ(modules.size(), 1u) << (row.zoneinfo ? row.zoneinfo : "none");
    EXPECT_EQ(modules[0].capacityBytes, row.blocks * 134217728ULL) << (row.zoneinfo ? row.zoneinfo : "none");
  }
}

TEST(NetProbe, ChoosesFirstPhysicalEthernetElseFirstNonLoopback) {
  TempTree tree;
  auto add = [&](const std::string& name, const char* index, const char* type, const char* address, bool device) {
    tree.Write("sys/class/net/" + name + "/ifindex", std::string(index) + "\n");
    tree.Write("sys/class/net/" + name + "/type", std::string(type) + "\n");
    tree.Write("sys/class/net/" + name + "/address", std::string(address) + "\n");
    if (device) tree.Link("sys/class/net/" + name + "/device", "/nonexistent");
  };
  EXPECT_EQ(ReadAdapterAddress(tree.Root()), "");
  add("lo", "1", "772", "00:00:00:00:00:00", false);
  EXPECT_EQ(ReadAdapterAddress(tree.Root()), "");
  add("wg0", "2", "65534", "", false);  // no hardware address
  add("tun0", "3", "1", "6a:0b:1c:2d:3e:4f", false);
  EXPECT_EQ(ReadAdapterAddress(tree.Root()), "6A0B1C2D3E4F");
  add("br0", "4", "1", "02:00:00:00:00:01", false);
  add("eth1", "9", "1", "00:1a:2b:3c:4d:5f", true);
  add("eth0", "5", "1", "00:1a:2b:3c:4d:5e", true);
  EXPECT_EQ(ReadAdapterAddress(tree.Root()), "001A2B3C4D5E");
}

std::string ModelOf(UdevHardwareDatabase& database, const std::string& modalias) {
  const auto properties = database.Lookup(modalias);
  const auto vendor = properties.find("ID_VENDOR_FROM_DATABASE");
  const auto model = properties.find("ID_MODEL_FROM_DATABASE");
  return (vendor == properties.end() ? "-" : vendor->second) + " | " +
         (model == properties.end() ? "-" : model->second);
}

TEST(UdevHardwareDatabase, MatchesModaliasPatterns) {
  UdevHardwareDatabase database(std::filesystem::path(QUELLOR_TEST_DATA_DIR) / "fixtures/laptop");
  const std::vector<std::pair<std::string, std::string>> rows = {
      // The exact device pattern is found after the "9A4?" one and wins.
      {"pci:v00008086d00009A49sv000017AAsd0000380Dbc03sc00i00",
       "Intel Corporation | TigerLake-LP GT2 [Iris Xe Graphics]"},
      {"pci:v00008086d00009A40sv000017AAsd0000380Dbc03sc00i00", "Intel Corporation | TigerLake family (pattern)"},
      {"pci:v00008086d000046A6sv00001028sd00000B19bc03sc00i00",
       "Intel Corporation | Alder Lake-P GT2 [Iris Xe Graphics]"},
      {"pci:v00008086d00001234", "Intel Corporation | -"},
      {"pci:v00001A03d00002000sv00001A03sd00002000bc03sc00i00", "ASPEED Technology, Inc. | ASPEED Graphics Family"},
      {"usb:v1D6Bp0002d0515dc09dsc00dp01ic09isc00ip00in00", "- | 2.0 root hub"},
      {"pci:v000010DEd00002504", "- | -"},
      {"pci:", "- | -"},
      {"", "- | -"},
  };
  for (const auto& [modalias, names] : rows) EXPECT_EQ(ModelOf(database, modalias), names) << modalias;
}

TEST(UdevHardwareDatabase, GlobsMatchAsFnmatchDoes) {
  struct Row {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const std::string manyA(200, 'a');
  const std::vector<Row> rows = {
      {"pci:v00008086d*", "pci:v00008086d00009A49sv", true},
      {"pci:v00008086d00009A4?*", "pci:v00008086d00009A49", true},
      {"pci:v0000*d0000[0-9A-F]A49*", "pci:v00008086d00009A49", true},
      {"pci:v0000*d0000[!0-9]A49*", "pci:v00008086d00009A49", false},
      {"*[[:digit:]]", "abc7", true},
      {"*[[:nope:]]", "abc7", false},
      // glibc reads the members in order and stops at the first that
      // matches, so an unknown class after it is never looked at.
      {"*[7c[:nope:]]\\*", "abc7*", true},
      {"[c[:nope:]7]", "7", false},
      {"[!7[:nope:]]", "7", false},
      {"[!7[:nope:]]", "a", false},
      {"a\\*", "a*", true},
      {"a\\*", "ab", false},
      {"a\\", "a\\", false},  // a trailing backslash matches nothing
      {"[]]", "]", true},
      {"[a", "[a", true},  // no closing bracket: a plain "["
      {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", manyA.c_str(), false},
      {"", "", true},
      {"*", "", true},
  };
  for (const Row& row : rows) EXPECT_EQ(MatchesGlob(row.pattern, row.text), row.matches) << row.pattern;
}

TEST(UdevHardwareDatabase, MissingOrDamagedFileGivesNothing) {
  UdevHardwareDatabase missing("/nonexistent-root");
  EXPECT_TRUE(missing.Lookup("pci:v00008086d00009A49").empty());

  const std::optional<std::string> original = ReadFileText(kHwdbFixture);
  ASSERT_TRUE(original);
  TempTree tree;
  auto lookupIn = [&](const std::string& content) {
    tree.Write("etc/udev/hwdb.bin", content);
    UdevHardwareDatabase database(tree.Root());
    return database.Lookup("pci:v00008086d00009A49sv000017AAsd0000380Dbc03sc00i00");
  };
  EXPECT_EQ(lookupIn(*original).size(), 2u);
  EXPECT_TRUE(lookupIn("KSLPHHRH").empty());
  EXPECT_TRUE(lookupIn("not a hardware database, but long enough to hold a header.........."
                       "................")
                  .empty());
  // Every cut and every damaged byte must be survived (the sanitizer build
  // and valgrind check the reads); what is found then does not matter.
  for (size_t length = 0; length < original->size(); length += 13) {
    lookupIn(original->substr(0, length));
  }
  for (size_t position = 8; position < original->size(); position += 4) {
    std::string damaged = *original;
    damaged[position] = static_cast<char>(damaged[position] ^ 0xA5);
    lookupIn(damaged);
  }
}

TEST(SysfsFiles, FifoInTreeDoesNotStallTheRun) {
  TempTree tree;
  for (const char* fifo : {"etc/os-release", "proc/cpuinfo", "usr/share/misc/pci.ids"}) {
    std::filesystem::create_directories((tree.Root() / fifo).parent_path());
    ASSERT_EQ(::mkfifo((tree.Root() / fifo).c_str(), 0600), 0) << fifo;
  }
  tree.Write("sys/bus/pci/devices/0000:00:02.0/class", "0x030000\n");
  FakeFacts facts;
  EXPECT_EQ(ProbeOperatingSystem(tree.Root(), facts).caption, std::nullopt);
  EXPECT_EQ(ProbeProcessor(tree.Root(), facts).name, std::nullopt);
  EXPECT_EQ(ProbeVideoAdapters(tree.Root(), facts).at(0).caption, "0000:0000");
}

}  // namespace
}  // namespace quellor
