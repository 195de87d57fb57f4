#include "site/survey/AdapterItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace quellor::survey {
namespace {

struct AdapterRow {
  std::string caption;
  std::string model;
  std::string vendor;
  AdapterKind kind;
};

// Captions as Windows' drivers and the Linux tool (pci.ids, NVIDIA's driver,
// its last resort "vvvv:dddd") write them.
const std::vector<AdapterRow>& AdapterRows() {
  using enum AdapterKind;
  static const std::vector<AdapterRow> rows = {
      {"NVIDIA GeForce RTX 3060", "NVIDIA GeForce RTX 3060", "NVIDIA", kDiscrete},
      {"NVIDIA Corporation GA106 [GeForce RTX 3060 Lite Hash Rate]", "NVIDIA GeForce RTX 3060", "NVIDIA", kDiscrete},
      {"NVIDIA GeForce RTX 3060 Laptop GPU", "NVIDIA GeForce RTX 3060 Laptop GPU", "NVIDIA", kDiscrete},
      {"NVIDIA GeForce GTX 1060 6GB", "NVIDIA GeForce GTX 1060 6GB", "NVIDIA", kDiscrete},
      {"NVIDIA Corporation GP106 [GeForce GTX 1060 6GB]", "NVIDIA GeForce GTX 1060 6GB", "NVIDIA", kDiscrete},
      {"NVIDIA Corporation TU106 [GeForce RTX 2060 Rev. A]", "NVIDIA GeForce RTX 2060", "NVIDIA", kDiscrete},
      {"NVIDIA Corporation TU117M [GeForce MX450]", "NVIDIA GeForce MX450", "NVIDIA", kDiscrete},
      {"GeForce GTX 960", "NVIDIA GeForce GTX 960", "NVIDIA", kDiscrete},
      {"AMD Radeon RX 580 Series", "AMD Radeon RX 580", "AMD", kDiscrete},
      {"Radeon RX 580 Series", "AMD Radeon RX 580", "AMD", kDiscrete},
      {"AMD Radeon(TM) RX 580", "AMD Radeon RX 580", "AMD", kDiscrete},
      {"Radeon (TM) RX 470 Graphics", "AMD Radeon RX 470 Graphics", "AMD", kDiscrete},
      {"AMD Radeon RX 580系列", "AMD Radeon RX 580", "AMD", kDiscrete},
      {"AMD Radeon HD 7700 Series", "AMD Radeon HD 7700", "AMD", kDiscrete},
      {"ATI Radeon HD 4350 (Microsoft Corporation - WDDM v1.1)", "AMD Radeon HD 4350", "AMD", kDiscrete},
      {"Advanced Micro Devices, Inc. [AMD/ATI] Navi 23 [Radeon RX 6600/6600 XT/6600M]",
       "AMD Radeon RX 6600/6600 XT/6600M", "AMD", kDiscrete},
      {"AMD Radeon RX Vega", "AMD Radeon RX Vega", "AMD", kDiscrete},
      {"AMD Radeon(TM) Graphics", "AMD Radeon Graphics", "AMD", kIntegrated},
      {"AMD Radeon(TM) Vega 8 Graphics", "AMD Radeon Vega 8 Graphics", "AMD", kIntegrated},
      {"AMD Radeon(TM) RX Vega 10 Graphics", "AMD Radeon RX Vega 10 Graphics", "AMD", kIntegrated},
      {"AMD Radeon(TM) R7 Graphics", "AMD Radeon R7 Graphics", "AMD", kIntegrated},
      {"AMD Radeon 780M", "AMD Radeon 780M", "AMD", kIntegrated},
      {"AMD Radeon HD 7660D", "AMD Radeon HD 7660D", "AMD", kIntegrated},
      {"Advanced Micro Devices, Inc. [AMD/ATI] Cezanne [Radeon Vega Series / Radeon Vega Mobile Series]",
       "AMD Radeon Vega / Radeon Vega Mobile", "AMD", kIntegrated},
      {"Advanced Micro Devices, Inc. [AMD/ATI] Raphael", "AMD Raphael", "AMD", kIntegrated},
      {"Intel(R) UHD Graphics 630", "Intel UHD Graphics 630", "Intel", kIntegrated},
      {"Intel Corporation CometLake-S GT2 [UHD Graphics 630]", "Intel UHD Graphics 630", "Intel", kIntegrated},
      {"Intel(R) HD Graphics", "Intel HD Graphics", "Intel", kIntegrated},
      {"Intel Corporation HD Graphics 630", "Intel HD Graphics 630", "Intel", kIntegrated},
      {"Intel(R) Iris(R) Xe Graphics", "Intel Iris Xe Graphics", "Intel", kIntegrated},
      {"Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]", "Intel Iris Xe Graphics", "Intel", kIntegrated},
      {"Intel(R) Arc(TM) Graphics", "Intel Arc Graphics", "Intel", kIntegrated},
      {"Intel(R) Arc(TM) A770 Graphics", "Intel Arc A770 Graphics", "Intel", kDiscrete},
      {"Microsoft 基本显示适配器", "Microsoft 基本显示适配器", "Microsoft", kBasic},
      {"Microsoft Basic Display Adapter", "Microsoft Basic Display Adapter", "Microsoft", kBasic},
      {"标准 VGA 图形适配器", "标准 VGA 图形适配器", "未知", kBasic},
      {"VMware SVGA 3D", "VMware SVGA 3D", "VMware", kVirtual},
      {"VirtualBox Graphics Adapter (WDDM)", "VirtualBox Graphics Adapter", "VirtualBox", kVirtual},
      {"Microsoft Hyper-V Video", "Microsoft Hyper-V Video", "Microsoft", kVirtual},
      {"Microsoft Remote Display Adapter", "Microsoft Remote Display Adapter", "Microsoft", kVirtual},
      {"Microsoft 远程显示适配器", "Microsoft 远程显示适配器", "Microsoft", kVirtual},
      {"Red Hat QXL controller", "Red Hat QXL controller", "Red Hat", kVirtual},
      {"Parsec Virtual Display Adapter", "Parsec Virtual Display Adapter", "未知", kVirtual},
      {"OrayIddDriver Device", "OrayIddDriver Device", "未知", kVirtual},
      {"ToDesk Virtual Display Adapter", "ToDesk Virtual Display Adapter", "未知", kVirtual},
      {"1234:1111", "1234:1111", "QEMU", kVirtual},
      {"1a03:2000", "1a03:2000", "ASPEED", kOther},
      {"Matrox G200eR2", "Matrox G200eR2", "Matrox", kOther},
      {"Moore Threads MTT S80", "Moore Threads MTT S80", "Moore Threads", kDiscrete},
      {"<script>alert(1)</script>", "<script>alert(1)</script>", "未知", kOther},
      {"", "未知", "未知", kUnknown},
  };
  return rows;
}

TEST(AdapterItems, ModelVendorAndKindFromRealCaptions) {
  for (const AdapterRow& row : AdapterRows()) {
    const std::string model = AdapterModelItem(row.caption);
    EXPECT_EQ(model, row.model) << row.caption;
    EXPECT_EQ(AdapterVendorItem(model), row.vendor) << row.caption;
    EXPECT_EQ(AdapterKindOf(model), row.kind) << row.caption;
  }
}

TEST(AdapterItems, FoldingAModelAgainChangesNothing) {
  // The page finds a model row's kind from the model alone, so a model must
  // read as itself.
  for (const AdapterRow& row : AdapterRows()) EXPECT_EQ(AdapterModelItem(row.model), row.model) << row.caption;
}

TEST(VideoMemoryItem, DecodesAdapterRam) {
  const std::vector<std::pair<std::optional<std::int64_t>, std::string>> rows = {
      {std::nullopt, "未知"},        {0, "未知"},  // unknown to Windows, or to the Linux tool
      {-1048576, "4 GB 及以上"},                   // the ceiling as the tool writes it
      {4293918720LL, "4 GB 及以上"},               // the same, unsigned
      {-1, "4 GB 及以上"},                         // 4294967295
      {-2147483648LL, "2 GB"},                     // 2147483648 read as signed
      {-1073741824LL, "3 GB"},                     // 3221225472
      {2147479552LL, "2 GB"},                      // Intel's 2 GB less 4 KiB
      {1073741824LL, "1 GB"},        {1610612736LL, "1.5 GB"},
      {536870912LL, "512 MB"},       {268435456LL, "256 MB"},
      {33554432LL, "64 MB 及以下"},  {3758096384LL - 4294967296LL, "3-4 GB"},  // 3.5 GiB
      {4294967296LL, "未知"},                                                  // no 32-bit value
      {-4294967296LL, "未知"},
  };
  for (const auto& [ram, item] : rows) EXPECT_EQ(VideoMemoryItem(ram), item) << ram.value_or(-99);
  EXPECT_EQ(DecodeAdapterRam(-2147483648LL), 2147483648u);
  EXPECT_EQ(DecodeAdapterRam(-1048576), kAdapterRamCeiling);
}

}  // namespace
}  // namespace quellor::survey
