// Whole detection runs over hand-made machine trees in fixtures/. Each tree
// holds the sysfs, procfs, udev and os-release files of one machine shape.

#include "detect/Detection.h"
#include "detect/linux/SystemFacts.h"
#include "detect/linux/TreeSystemFacts.h"

#include "submit/CompactJsonWriter.h"
#include "tests/detect/ProbeTree.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace quellor {
namespace {

std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(QUELLOR_TEST_DATA_DIR) / "fixtures" / name;
}

struct MachineCase {
  const char* machine;
  std::string report;  // compact text without the final line feed
  std::string cpuName, gpuName, memoryText, osName;
  // What NVML answers on a machine whose NVIDIA GPU runs NVIDIA's driver.
  std::optional<std::uint64_t> nvidiaMemory = std::nullopt;
};

// The tree's own facts, with an NVML that answers for every GPU.
class TreeWithNvml : public TreeSystemFacts {
 public:
  TreeWithNvml(std::filesystem::path root, std::uint64_t memory) : TreeSystemFacts(std::move(root)), m_memory(memory) {}
  std::optional<std::uint64_t> NvidiaMemory(std::string_view) const override { return m_memory; }

 private:
  std::uint64_t m_memory;
};

void PrintTo(const MachineCase& c, std::ostream* os) { *os << c.machine; }

class FixtureMachineTest : public testing::TestWithParam<MachineCase> {};

TEST_P(FixtureMachineTest, GivesReportAndSummary) {
  HardwareSummary summary;
  DetectionSources sources;
  sources.root = Fixture(GetParam().machine);
  std::optional<TreeWithNvml> facts;
  if (GetParam().nvidiaMemory) {
    facts.emplace(sources.root, *GetParam().nvidiaMemory);
    sources.facts = &*facts;
  }
  const Json::Value report = RunDetection(summary, sources);
  summary.MemoryText = FormatMemoryText(summary.MemoryTotal);
  EXPECT_EQ(WriteCompactJson(report), GetParam().report + "\n");
  EXPECT_EQ(summary.CpuName, GetParam().cpuName);
  EXPECT_EQ(summary.GpuName, GetParam().gpuName);
  EXPECT_EQ(summary.MemoryText, GetParam().memoryText);
  EXPECT_EQ(summary.OsName, GetParam().osName);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, FixtureMachineTest,
    testing::Values(
        // Two cards in bus order: AMD with 16 GiB VRAM (reported as
        // 0xFFF00000), NVIDIA named by its driver, its size unknown without
        // NVML (0, not its 256 MiB aperture); four modules with slot 1
        // empty; the NVMe's padded 20-byte serial field.
        MachineCase{
            "desktop",
            R"j({"DiskDriver":{"SerialNumber":"4SWEXNR0214365      "},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Debian GNU/Linux 12 (bookworm)","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"8589934592","Tag":"Physical Memory 0"},)j"
            R"j({"Capacity":"8589934592","Tag":"Physical Memory 2"},)j"
            R"j({"Capacity":"8589934592","Tag":"Physical Memory 3"},)j"
            R"j({"Capacity":"8589934592","Tag":"Physical Memory 4"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":-1048576,)j"
            R"j("Caption":"Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]",)j"
            R"j("VideoMemoryType":2},)j"
            R"j({"AdapterRAM":0,"Caption":"NVIDIA GeForce RTX 3060","VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":3800,"core":16,"name":"AMD Ryzen 7 5800X 8-Core Processor"}})j",
            "AMD Ryzen 7 5800X 8-Core Processor", "NVIDIA GeForce RTX 3060", "32G", "Debian GNU/Linux 12 (bookworm)"},
        // 4 GiB + 8 GiB; a GPU that pci.ids lacks, named from udev's hwdb,
        // without memory of its own; a drive without serial, so the address
        // of the first physical adapter stands in (docker0 and virbr0 are
        // virtual, enp0s31f6 has no address yet).
        MachineCase{"laptop",
                    R"j({"DiskDriver":{"SerialNumber":"A4B1C2D3E4F5"},)j"
                    R"j("Win32_OperatingSystem":[{"Caption":"Ubuntu 22.04.3 LTS","OSArchitecture":"64-bit"}],)j"
                    R"j("Win32_PhysicalMemory":[{"Capacity":"4294967296","Tag":"Physical Memory 0"},)j"
                    R"j({"Capacity":"8589934592","Tag":"Physical Memory 1"}],)j"
                    R"j("Win32_VideoController":[{"AdapterRAM":0,)j"
                    R"j("Caption":"Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]","VideoMemoryType":2}],)j"
                    R"j("cpu":{"clock":2800,"core":6,"name":"11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz"}})j",
                    "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz",
                    "Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]", "12G", "Ubuntu 22.04.3 LTS"},
        // No physical drive (loop, zram, dm, md, sr, ram only): no DiskDriver.
        // SMBIOS memory with an empty slot and an extended size; an adapter
        // without names or BARs; an ARM processor without a model name.
        MachineCase{
            "server",
            R"j({"Win32_OperatingSystem":[{"Caption":"Rocky Linux 9.3 (Blue Onyx)","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"17179869184","Tag":"Physical Memory 0"},)j"
            R"j({"Capacity":"34359738368","Tag":"Physical Memory 2"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":0,"Caption":"1a03:2000","VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":3000,"core":64}})j",
            "", "1a03:2000", "48G", "Rocky Linux 9.3 (Blue Onyx)"},
        // Odd-length serial ABCDE; caption from the kernel release; memory
        // from the online memory blocks.
        MachineCase{"vm-odd-serial",
                    R"j({"DiskDriver":{"SerialNumber":"BADC"},)j"
                    R"j("Win32_OperatingSystem":[{"Caption":"Linux 6.1.0-13-686-pae","OSArchitecture":"32-bit"}],)j"
                    R"j("Win32_PhysicalMemory":[{"Capacity":"268435456","Tag":"Physical Memory 0"}],)j"
                    R"j("cpu":{"clock":2600,"core":1,"name":"QEMU Virtual CPU version 2.5+"}})j",
                    "QEMU Virtual CPU version 2.5+", "", "256M", "Linux 6.1.0-13-686-pae"},
        // A serial of spaces only gives the adapter address.
        MachineCase{"vm-blank-serial", R"j({"DiskDriver":{"SerialNumber":"525400ABCDEF"},"cpu":{"core":1}})j", "", "",
                    "0M", ""},
        // AMD laptop with hybrid graphics: the APU's Radeon on bus 05 beside
        // the processor's own functions, its 512 MiB carve-out from amdgpu;
        // the GeForce on bus 01 under NVIDIA's driver, 6 GiB from NVML. The
        // GeForce comes last and names the graphics line.
        MachineCase{
            "amd-hybrid-laptop",
            R"j({"DiskDriver":{"SerialNumber":"5SXGFNR0153254 W    "},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Ubuntu 22.04.4 LTS","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"8589934592","Tag":"Physical Memory 0"},)j"
            R"j({"Capacity":"8589934592","Tag":"Physical Memory 1"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":536870912,)j"
            R"j("Caption":"Advanced Micro Devices, Inc. [AMD/ATI] Cezanne [Radeon Vega Series / Radeon Vega Mobile Series]",)j"
            R"j("VideoMemoryType":2},)j"
            R"j({"AdapterRAM":-1048576,"Caption":"NVIDIA GeForce RTX 3060 Laptop GPU","VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":3200,"core":16,"name":"AMD Ryzen 7 5800H with Radeon Graphics"}})j",
            "AMD Ryzen 7 5800H with Radeon Graphics", "NVIDIA GeForce RTX 3060 Laptop GPU", "16G", "Ubuntu 22.04.4 LTS",
            6442450944},
        // Intel laptop: Iris Xe and a GeForce MX450 under nouveau. Neither
        // driver tells a size, so both are 0, not their 256 MiB apertures.
        // The NVMe serial from the multipath subsystem, padded to 20 bytes.
        MachineCase{
            "intel-nouveau-laptop",
            R"j({"DiskDriver":{"SerialNumber":"1251V4082143        "},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Fedora Linux 39 (Workstation Edition)","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"8589934592","Tag":"Physical Memory 0"},)j"
            R"j({"Capacity":"8589934592","Tag":"Physical Memory 1"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":0,)j"
            R"j("Caption":"Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]","VideoMemoryType":2},)j"
            R"j({"AdapterRAM":0,"Caption":"NVIDIA Corporation TU117M [GeForce MX450]","VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":2800,"core":8,"name":"11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz"}})j",
            "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz", "NVIDIA Corporation TU117M [GeForce MX450]", "16G",
            "Fedora Linux 39 (Workstation Edition)"},
        // An SD card in the card reader (mmcblk0 sorts before nvme0n1) and a
        // USB stick beside the NVMe system disk: the NVMe's serial.
        MachineCase{
            "desktop-sd-reader",
            R"j({"DiskDriver":{"SerialNumber":"6S2ZJNW0214365 A    "},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Debian GNU/Linux 12 (bookworm)","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"17179869184","Tag":"Physical Memory 1"},)j"
            R"j({"Capacity":"17179869184","Tag":"Physical Memory 3"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":0,)j"
            R"j("Caption":"Intel Corporation Alder Lake-S GT1 [UHD Graphics 730]","VideoMemoryType":2},)j"
            R"j({"AdapterRAM":-1048576,)j"
            R"j("Caption":"Advanced Micro Devices, Inc. [AMD/ATI] Navi 23 [Radeon RX 6600/6600 XT/6600M]",)j"
            R"j("VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":2500,"core":12,"name":"12th Gen Intel(R) Core(TM) i5-12400"}})j",
            "12th Gen Intel(R) Core(TM) i5-12400",
            "Advanced Micro Devices, Inc. [AMD/ATI] Navi 23 [Radeon RX 6600/6600 XT/6600M]", "32G",
            "Debian GNU/Linux 12 (bookworm)"},
        // A SATA disk whose 15-character serial sits right-aligned in VPD
        // page 80h: the padded field keeps its last character through the
        // byte swap (udev's trimmed text would have lost the X).
        MachineCase{
            "sata-odd-serial",
            R"j({"DiskDriver":{"SerialNumber":"W -DCW4C7NLPK2X9"},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Linux Mint 21.3","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"8589934592","Tag":"Physical Memory 0"},)j"
            R"j({"Capacity":"8589934592","Tag":"Physical Memory 2"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":0,"Caption":"Intel Corporation HD Graphics 630","VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":3400,"core":4,"name":"Intel(R) Core(TM) i5-7500 CPU @ 3.40GHz"}})j",
            "Intel(R) Core(TM) i5-7500 CPU @ 3.40GHz", "Intel Corporation HD Graphics 630", "16G", "Linux Mint 21.3"},
        // Hyper-V generation 2 guest: no PCI bus, the synthetic video is a
        // VMBus device with a DRM card; the virtual disk's serial from udev
        // as recorded (no page 80h, no fixed field).
        MachineCase{
            "hyperv-guest",
            R"j({"DiskDriver":{"SerialNumber":"062042085b4c2a1d9e0f8a7b6c5d4e3f"},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Ubuntu 24.04 LTS","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"4294967296","Tag":"Physical Memory 0"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":0,"Caption":"Microsoft Hyper-V Video","VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":2900,"core":4,"name":"Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz"}})j",
            "Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz", "Microsoft Hyper-V Video", "4G", "Ubuntu 24.04 LTS"},
        // Raspberry Pi 4: the display controller (vc4, card1) before the 3D
        // core (v3d, card0, with a render node), both named by the device
        // tree; it runs from its SD card, which then counts; 32 memory
        // blocks of 128 MiB.
        MachineCase{
            "arm-board",
            R"j({"DiskDriver":{"SerialNumber":"x0c5a2f1e3"},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Debian GNU/Linux 12 (bookworm)","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"4294967296","Tag":"Physical Memory 0"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":0,"Caption":"brcm,bcm2711-vc5","VideoMemoryType":2},)j"
            R"j({"AdapterRAM":0,"Caption":"brcm,2711-v3d","VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":1800,"core":4}})j",
            "", "brcm,2711-v3d", "4G", "Debian GNU/Linux 12 (bookworm)"},
        // A kernel without memory hotplug and no udev: MemTotal as one
        // module (a 4 GiB guest's 3.84 GiB reads 3G). virtio-gpu's card
        // belongs to the PCI adapter already listed.
        MachineCase{
            "no-hotplug",
            R"j({"DiskDriver":{"SerialNumber":"MQA-PLNI-E10"},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Alpine Linux v3.19","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"4124839936","Tag":"Physical Memory 0"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":0,"Caption":"Red Hat, Inc. Virtio 1.0 GPU","VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":2445,"core":2,"name":"AMD EPYC 7763 64-Core Processor"}})j",
            "AMD EPYC 7763 64-Core Processor", "Red Hat, Inc. Virtio 1.0 GPU", "3G", "Alpine Linux v3.19"},
        // Bazzite (composefs): / is an overlay on no disk, the system lives on
        // the WD NVMe mounted at /sysroot; a Windows disk sits in a lower
        // slot (nvme0n1). The graphics: the processor's Raphael GPU, then
        // the Radeon card behind its switch.
        MachineCase{
            "atomic-desktop",
            R"j({"DiskDriver":{"SerialNumber":"3221V4082143        "},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Bazzite 41 (FROM Fedora Kinoite)","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"17179869184","Tag":"Physical Memory 1"},)j"
            R"j({"Capacity":"17179869184","Tag":"Physical Memory 3"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":536870912,)j"
            R"j("Caption":"Advanced Micro Devices, Inc. [AMD/ATI] Raphael","VideoMemoryType":2},)j"
            R"j({"AdapterRAM":-1048576,)j"
            R"j("Caption":"Advanced Micro Devices, Inc. [AMD/ATI] Navi 32 [Radeon RX 7700 XT / 7800 XT]",)j"
            R"j("VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":4200,"core":16,"name":"AMD Ryzen 7 7800X3D 8-Core Processor"}})j",
            "AMD Ryzen 7 7800X3D 8-Core Processor",
            "Advanced Micro Devices, Inc. [AMD/ATI] Navi 32 [Radeon RX 7700 XT / 7800 XT]", "32G",
            "Bazzite 41 (FROM Fedora Kinoite)"},
        // Nothing readable: an object holding only cpu/core.
        MachineCase{"empty", R"j({"cpu":{"core":1}})j", "", "", "0M", ""},
        // A root that does not exist: the failure form.
        MachineCase{"no-such-machine", R"j("")j", "", "", "0M", ""}),
    [](const auto& info) {
      std::string name = info.param.machine;
      std::erase(name, '-');
      return name;
    });

std::string SerialOf(const std::filesystem::path& root) {
  HardwareSummary summary;
  return RunDetection(summary, {root})["DiskDriver"]["SerialNumber"].asString();
}

// The machine's id must not change when a player adds or removes a disk
// beside the system disk, also where / lies on no disk at all.
TEST(FixtureMachine, ImageBasedSystemKeepsItsIdWithOrWithoutAnotherDisk) {
  const std::string systemDisk = "3221V4082143        ";
  EXPECT_EQ(SerialOf(Fixture("atomic-desktop")), systemDisk) << "with the Windows disk in a lower slot";

  TempTree copy;
  std::filesystem::copy(Fixture("atomic-desktop"), copy.Root(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  for (const char* path : {"sys/block/nvme0n1", "sys/class/nvme/nvme0", "sys/bus/pci/devices/0000:04:00.0",
                           "sys/devices/pci0000:00/0000:00:01.2/0000:04:00.0", "run/udev/data/b259:0"}) {
    std::filesystem::remove_all(copy.Root() / path);
  }
  EXPECT_EQ(SerialOf(copy.Root()), systemDisk) << "without it";
}

// Facts from system calls, replaced: the brand string wins over proc/cpuinfo
// and keeps its leading spaces; its "@ 2.67GHz" gives the clock when no file
// does; uname gives the caption's release and the architecture.
class ScriptedFacts : public ISystemFacts {
 public:
  std::optional<std::string> MachineName() const override { return "x86_64"; }
  std::optional<std::string> KernelRelease() const override { return "6.5.0-1-amd64"; }
  std::optional<std::string> ProcessorBrand() const override {
    return "       Intel(R) Core(TM) i7 CPU         920  @ 2.67GHz";
  }
  std::optional<std::uint32_t> ProcessorBaseClock() const override { return std::nullopt; }
  std::uint32_t OnlineProcessorCount() const override { return 8; }
  std::optional<std::uint64_t> NvidiaMemory(std::string_view) const override { return std::nullopt; }
  std::optional<std::uint64_t> DeviceLocalMemory(std::string_view) const override { return std::nullopt; }
};

TEST(FixtureMachine, SystemFactsComeThroughTheirInterface) {
  ScriptedFacts facts;
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary, {Fixture("vm-blank-serial"), &facts});
  EXPECT_EQ(WriteCompactJson(report),
            R"j({"DiskDriver":{"SerialNumber":"525400ABCDEF"},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Linux 6.5.0-1-amd64","OSArchitecture":"64-bit"}],)j"
            R"j("cpu":{"clock":2670,"core":8,"name":"       Intel(R) Core(TM) i7 CPU         920  @ 2.67GHz"}})j"
            "\n");
  EXPECT_EQ(summary.CpuName, "       Intel(R) Core(TM) i7 CPU         920  @ 2.67GHz");
}

TEST(ThisMachine, GivesObjectWithOnlineProcessorCount) {
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary);
  ASSERT_TRUE(report.isObject());
  EXPECT_EQ(report["cpu"]["core"].asInt(), static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_FALSE(report.isMember("DirectX"));
}

std::vector<std::string> NotesOf(const std::string& machine) {
  std::vector<std::string> notes;
  HardwareSummary summary;
  DetectionSources sources;
  sources.root = Fixture(machine);
  sources.notes = &notes;
  RunDetection(summary, sources);
  return notes;
}

TEST(FixtureMachine, NotesNameWhatWasTriedWhereNothingWasFound) {
  EXPECT_TRUE(NotesOf("desktop").empty());

  const std::string root = Fixture("empty").string();
  EXPECT_EQ(
      NotesOf("empty"),
      (std::vector<std::string>{
          "operating system: no PRETTY_NAME in " + root + "/etc/os-release or " + root +
              "/usr/lib/os-release, and no kernel release",
          "operating system: no machine name from uname",
          "video adapters: no display controller in " + root + "/sys/bus/pci/devices or " + root + "/sys/class/drm",
          "memory modules: nothing readable in " + root + "/run/udev/data/+dmi:id, " + root +
              "/sys/firmware/dmi/entries, " + root + "/sys/devices/system/memory or " + root + "/proc/meminfo",
          "drives: no physical drive in " + root +
              "/sys/block (removable media other than the system disk do not count)",
          "processor: no brand string from CPUID and no model name in " + root + "/proc/cpuinfo",
          "processor: no clock from cpufreq, ACPI CPPC, CPUID, the name or " + root + "/proc/cpuinfo",
      }));

  EXPECT_EQ(NotesOf("no-such-machine"), std::vector<std::string>{"detection: " + Fixture("no-such-machine").string() +
                                                                 " is not a readable directory"});
}

}  // namespace
}  // namespace quellor
