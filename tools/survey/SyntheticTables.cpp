/*
 * Supplies the weighted hardware and system entries from which the generator builds its machines,
 * each pairing raw report values with the items expected for them. Every table is a function-local
 * static, built on the first call and kept until the program ends, so references to it and the
 * text pointers inside stay valid. The generator stores indices and draws by weight, so reordering
 * entries or changing a weight alters the stream for a given seed. When a raw value changes, its
 * expected items must be checked by hand, as nothing here derives them.
 */
#include "tools/survey/SyntheticTables.h"

namespace quellor::survey::synthetic {
namespace {

// 64 bits wide, so that products such as 8 * kGiB, which exceed 32 bits, do not overflow.
constexpr std::int64_t kGiB = 1073741824;

}  // namespace

// Weights are relative to the table's own total, here 952, so an entry can be added without
// adjusting the others. The first one, at 300, gets about 32 in 100 Windows machines.
const std::vector<OsEntry>& WindowsSystems() {
  // The expected name drops "Microsoft " and the trailing space some captions carry. "64-bit" and
  // "64 位" are both expected as "64 位", so English and Chinese systems share one architecture item
  // while their names stay apart. Rows with Chinese text set the GBK flag; the English ones are
  // plain ASCII.
  static const std::vector<OsEntry> systems = {
      {"Microsoft Windows 10 专业版", "64 位", true, 300, "Windows 10 专业版", "64 位"},
      {"Microsoft Windows 10 家庭中文版", "64 位", true, 160, "Windows 10 家庭中文版", "64 位"},
      {"Microsoft Windows 10 企业版 LTSC", "64 位", true, 30, "Windows 10 企业版 LTSC", "64 位"},
      {"Microsoft Windows 11 专业版", "64 位", true, 150, "Windows 11 专业版", "64 位"},
      {"Microsoft Windows 11 家庭中文版", "64 位", true, 140, "Windows 11 家庭中文版", "64 位"},
      {"Microsoft Windows 7 旗舰版 ", "64 位", true, 55, "Windows 7 旗舰版", "64 位"},
      {"Microsoft Windows 7 旗舰版 ", "32 位", true, 20, "Windows 7 旗舰版", "32 位"},
      {"Microsoft Windows 8.1 专业版", "64 位", true, 8, "Windows 8.1 专业版", "64 位"},
      {"Microsoft Windows 10 Pro", "64-bit", false, 40, "Windows 10 Pro", "64 位"},
      {"Microsoft Windows 11 Pro", "64-bit", false, 35, "Windows 11 Pro", "64 位"},
      {"Microsoft Windows 11 Home", "64-bit", false, 10, "Windows 11 Home", "64 位"},
      {"Microsoft Windows 7 Ultimate ", "64-bit", false, 4, "Windows 7 Ultimate", "64 位"},
  };
  return systems;
}

// No entry uses GBK, so the texts go into the report as UTF-8.
const std::vector<OsEntry>& LinuxSystems() {
  // Point releases fall together: 22.04.3 and 22.04.4 are both expected as "Ubuntu 22.04 LTS", 65
  // of the total weight of 140. The last caption names only a kernel, so its expected item says
  // that the distribution is unknown.
  static const std::vector<OsEntry> systems = {
      {"Ubuntu 22.04.3 LTS", "64-bit", false, 40, "Ubuntu 22.04 LTS", "64 位"},
      {"Ubuntu 22.04.4 LTS", "64-bit", false, 25, "Ubuntu 22.04 LTS", "64 位"},
      {"Ubuntu 24.04 LTS", "64-bit", false, 30, "Ubuntu 24.04 LTS", "64 位"},
      {"Debian GNU/Linux 12 (bookworm)", "64-bit", false, 30, "Debian GNU/Linux 12 (bookworm)", "64 位"},
      {"Fedora Linux 39 (Workstation Edition)", "64-bit", false, 10, "Fedora Linux 39 (Workstation Edition)", "64 位"},
      {"Linux 6.1.0-13-amd64", "64-bit", false, 5, "Linux（发行版未知）", "64 位"},
  };
  return systems;
}

// Used for Windows and Linux machines alike. The second and third values are the reported clock in
// MHz and the logical processor count; the last two texts are the ranges they fall into.
const std::vector<CpuEntry>& Processors() {
  // Clock ranges are 400 MHz wide and include their lower end, so 2800 belongs to "2800-3199 MHz".
  // The reported clock decides, not the one in the name: the i7-8700 says 3.20GHz but reports
  // 3192, and so is expected in 2800-3199. Names keep their raw padding, marks and "12th Gen"
  // prefixes, none of which may appear in the expected model.
  static const std::vector<CpuEntry> processors = {
      {"Intel(R) Core(TM) i5-10400 CPU @ 2.90GHz", 2904, 12, 90, "Intel", "Intel Core i5-10400", "12-15",
       "2800-3199 MHz"},
      {"Intel(R) Core(TM) i5-12400F", 2496, 12, 110, "Intel", "Intel Core i5-12400F", "12-15", "2400-2799 MHz"},
      {"12th Gen Intel(R) Core(TM) i7-12700H", 2300, 20, 60, "Intel", "Intel Core i7-12700H", "16-23", "2000-2399 MHz"},
      {"13th Gen Intel(R) Core(TM) i5-13400F", 2500, 16, 70, "Intel", "Intel Core i5-13400F", "16-23", "2400-2799 MHz"},
      {"13th Gen Intel(R) Core(TM) i7-13700K", 3400, 24, 25, "Intel", "Intel Core i7-13700K", "24-31", "3200-3599 MHz"},
      {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", 3192, 12, 50, "Intel", "Intel Core i7-8700", "12-15",
       "2800-3199 MHz"},
      {"Intel(R) Core(TM) i5-4590 CPU @ 3.30GHz", 3292, 4, 45, "Intel", "Intel Core i5-4590", "4-5", "3200-3599 MHz"},
      {"      Intel(R) Core(TM) i3-2120 CPU @ 3.30GHz", 3292, 4, 12, "Intel", "Intel Core i3-2120", "4-5",
       "3200-3599 MHz"},
      {"Intel(R) Pentium(R) CPU G4560 @ 3.50GHz", 3504, 4, 15, "Intel", "Intel Pentium G4560", "4-5", "3200-3599 MHz"},
      {"Intel(R) Core(TM)2 Duo CPU     E8400  @ 3.00GHz", 2997, 2, 6, "Intel", "Intel Core 2 Duo E8400", "2-3",
       "2800-3199 MHz"},
      {"Intel(R) Core(TM) i9-14900K", 3200, 32, 8, "Intel", "Intel Core i9-14900K", "32+", "3200-3599 MHz"},
      {"AMD Ryzen 5 3600 6-Core Processor             ", 3593, 12, 70, "AMD", "AMD Ryzen 5 3600", "12-15",
       "3200-3599 MHz"},
      {"AMD Ryzen 5 5600X 6-Core Processor", 3701, 12, 65, "AMD", "AMD Ryzen 5 5600X", "12-15", "3600-3999 MHz"},
      {"AMD Ryzen 7 5800H with Radeon Graphics", 3201, 16, 35, "AMD", "AMD Ryzen 7 5800H", "16-23", "3200-3599 MHz"},
      {"AMD Ryzen 7 7800X3D 8-Core Processor", 4201, 16, 30, "AMD", "AMD Ryzen 7 7800X3D", "16-23", "4000-4399 MHz"},
      {"AMD FX(tm)-8350 Eight-Core Processor", 4013, 8, 5, "AMD", "AMD FX-8350", "8-11", "4000-4399 MHz"},
      {"Hygon C86 3250  8-core Processor", 2800, 16, 2, "Hygon", "Hygon C86 3250", "16-23", "2800-3199 MHz"},
  };
  return processors;
}

// The size item follows the sum of the modules and the other item their number, so 8 + 8 and a
// single 16 share "16G" but differ in "2" and "1".
const std::vector<MemoryEntry>& WindowsMemory() {
  // Totals between two sizes need care: 4 + 2 makes 6 GiB and is expected as "8G", while 4 + 4 + 4
  // has a "12G" of its own. 32 + 32 is expected in the open-ended "64G+".
  static const std::vector<MemoryEntry> memory = {
      {{8 * kGiB, 8 * kGiB}, 330, "16G", "2"},
      {{16 * kGiB}, 60, "16G", "1"},
      {{8 * kGiB}, 120, "8G", "1"},
      {{4 * kGiB, 4 * kGiB}, 70, "8G", "2"},
      {{16 * kGiB, 16 * kGiB}, 160, "32G", "2"},
      {{8 * kGiB, 8 * kGiB, 8 * kGiB, 8 * kGiB}, 25, "32G", "4"},
      {{4 * kGiB}, 40, "4G", "1"},
      {{2 * kGiB, 2 * kGiB}, 15, "4G", "2"},
      {{4 * kGiB, 4 * kGiB, 4 * kGiB}, 8, "12G", "3"},
      {{4 * kGiB, 2 * kGiB}, 10, "8G", "2"},
      {{32 * kGiB, 32 * kGiB}, 20, "64G+", "2"},
      {{24 * kGiB, 24 * kGiB}, 12, "48G", "2"},
      {{2 * kGiB}, 4, "2G", "1"},
  };
  return memory;
}

// The expected size is the installed one: 16311951360 bytes are about 15.2 GiB and count as "16G".
// With one module per entry, the module item is "1" throughout.
const std::vector<MemoryEntry>& LinuxMemory() {
  // The Linux tool's last source: MemTotal as one module, a little under
  // the installed size.
  static const std::vector<MemoryEntry> memory = {
      {{16311951360}, 50, "16G", "1"},
      {{8052568064}, 25, "8G", "1"},
      {{33516019712}, 20, "32G", "1"},
      {{4021583872}, 5, "4G", "1"},
  };
  return memory;
}

// The expected items describe one adapter, even where a report lists two. In each of those entries
// the discrete card comes second, after integrated graphics or a virtual display, so taking simply
// the first adapter would give the wrong item.
const std::vector<GpuEntry>& WindowsGraphics() {
  // Negative sizes are unsigned 32-bit values read as signed: -1073741824 stands for 3221225472,
  // exactly 3 GiB, and -1048576 for 4293918720, 1 MiB short of 4 GiB and expected as "4 GB 及以上".
  // The RTX 4060 entry holds that same amount in unsigned form. 2147479552 is 4096 bytes below 2
  // GiB yet expected as "2 GB", and 0 as unknown. The two RX 580 captions, with and without "AMD",
  // lead to one model.
  static const std::vector<GpuEntry> graphics = {
      {{{"NVIDIA GeForce RTX 3060", -1048576, false}},
       140,
       "NVIDIA GeForce RTX 3060",
       "NVIDIA",
       "4 GB 及以上",
       "独立显卡"},
      {{{"Intel(R) UHD Graphics 630", 1073741824, false}, {"NVIDIA GeForce GTX 1660 SUPER", -1048576, false}},
       90,
       "NVIDIA GeForce GTX 1660 SUPER",
       "NVIDIA",
       "4 GB 及以上",
       "独立显卡"},
      {{{"NVIDIA GeForce GTX 1050 Ti", -1048576, false}},
       70,
       "NVIDIA GeForce GTX 1050 Ti",
       "NVIDIA",
       "4 GB 及以上",
       "独立显卡"},
      {{{"NVIDIA GeForce GTX 1060 3GB", -1073741824, false}},
       35,
       "NVIDIA GeForce GTX 1060 3GB",
       "NVIDIA",
       "3 GB",
       "独立显卡"},
      {{{"NVIDIA GeForce GTX 1050", -2147483648LL, false}},
       30,
       "NVIDIA GeForce GTX 1050",
       "NVIDIA",
       "2 GB",
       "独立显卡"},
      {{{"NVIDIA GeForce RTX 4060", 4293918720LL, true}},
       80,
       "NVIDIA GeForce RTX 4060",
       "NVIDIA",
       "4 GB 及以上",
       "独立显卡"},
      {{{"AMD Radeon RX 580 Series", -1048576, false}}, 40, "AMD Radeon RX 580", "AMD", "4 GB 及以上", "独立显卡"},
      {{{"Radeon RX 580 Series", -1048576, false}}, 15, "AMD Radeon RX 580", "AMD", "4 GB 及以上", "独立显卡"},
      {{{"AMD Radeon(TM) Graphics", 536870912, false}}, 45, "AMD Radeon Graphics", "AMD", "512 MB", "集成显卡"},
      {{{"Intel(R) UHD Graphics 630", 1073741824, false}}, 60, "Intel UHD Graphics 630", "Intel", "1 GB", "集成显卡"},
      {{{"Intel(R) HD Graphics 4600", 2147479552, false}}, 25, "Intel HD Graphics 4600", "Intel", "2 GB", "集成显卡"},
      {{{"Intel(R) Iris(R) Xe Graphics", 1073741824, false}, {"NVIDIA GeForce RTX 3060 Laptop GPU", -1048576, false}},
       50,
       "NVIDIA GeForce RTX 3060 Laptop GPU",
       "NVIDIA",
       "4 GB 及以上",
       "独立显卡"},
      {{{"ToDesk Virtual Display Adapter", 0, false}, {"NVIDIA GeForce RTX 3070", -1048576, false}},
       30,
       "NVIDIA GeForce RTX 3070",
       "NVIDIA",
       "4 GB 及以上",
       "独立显卡"},
      {{{"Microsoft 基本显示适配器", 0, false}}, 12, "Microsoft 基本显示适配器", "Microsoft", "未知", "基本显示适配器"},
      {{{"VMware SVGA 3D", 0, false}}, 6, "VMware SVGA 3D", "VMware", "未知", "虚拟显示适配器"},
  };
  return graphics;
}

// Captions come in two styles, a plain product name or a vendor and chip with the product in
// brackets. Where there are two pairs of brackets, as in the AMD caption, the expected model comes
// from the last.
const std::vector<GpuEntry>& LinuxGraphics() {
  // The first two entries share the model "NVIDIA GeForce RTX 3060" but not the video memory,
  // since the second reports 0 and is expected as unknown; merging them would lose that case.
  // "1234:1111" has no product name, so the caption itself is the expected model.
  static const std::vector<GpuEntry> graphics = {
      {{{"NVIDIA GeForce RTX 3060", -1048576, false}},
       30,
       "NVIDIA GeForce RTX 3060",
       "NVIDIA",
       "4 GB 及以上",
       "独立显卡"},
      {{{"NVIDIA Corporation GA106 [GeForce RTX 3060 Lite Hash Rate]", 0, false}},
       15,
       "NVIDIA GeForce RTX 3060",
       "NVIDIA",
       "未知",
       "独立显卡"},
      {{{"Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]", 0, false}},
       25,
       "Intel Iris Xe Graphics",
       "Intel",
       "未知",
       "集成显卡"},
      {{{"Intel Corporation CometLake-S GT2 [UHD Graphics 630]", 0, false},
        {"Advanced Micro Devices, Inc. [AMD/ATI] Navi 23 [Radeon RX 6600/6600 XT/6600M]", -1048576, false}},
       20,
       "AMD Radeon RX 6600/6600 XT/6600M",
       "AMD",
       "4 GB 及以上",
       "独立显卡"},
      {{{"1234:1111", 0, false}}, 5, "1234:1111", "QEMU", "未知", "虚拟显示适配器"},
  };
  return graphics;
}

}  // namespace quellor::survey::synthetic
