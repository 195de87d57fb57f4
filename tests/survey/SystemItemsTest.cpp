/*
 * Gives system and processor descriptions to the functions that turn each into a survey item, and
 * compares the results with tables of expected items. Many inputs share one item: numbers fall
 * into buckets, and different spellings of the same thing are brought together. Empty texts,
 * absent values and numbers of zero or less become "未知" (unknown), while a text that fits no rule
 * is mostly kept, so that it can still be counted.
 */
#include "site/survey/ProcessorItems.h"
#include "site/survey/SystemItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace quellor::survey {
namespace {

// 1024 to the third power, as a 64-bit value: products such as 128 * kGiB would overflow a 32-bit
// int.
constexpr std::int64_t kGiB = 1073741824;

TEST(OsItem, WindowsVersionAndEditionLinuxDistribution) {
  // The maker's name and the trademark signs go, while the edition stays in its own language.
  // Ubuntu loses its point release, so 22.04.3 and 22.04.4 are one item, but Rocky Linux keeps
  // 9.3. A bare kernel name does not tell the distribution and gets an item of its own.
  // "Windowsill 3" stays as it is: beginning with the letters of "Windows" is not enough.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Microsoft Windows 10 专业版", "Windows 10 专业版"},
      {"Microsoft Windows 7 旗舰版", "Windows 7 旗舰版"},
      {"Microsoft Windows 11 家庭中文版", "Windows 11 家庭中文版"},
      {"Microsoft Windows 10 企业版 LTSC", "Windows 10 企业版 LTSC"},
      {"Microsoft Windows 8.1 Pro", "Windows 8.1 Pro"},
      {"Microsoft Windows 11 Pro", "Windows 11 Pro"},
      {"Microsoft® Windows Vista™ Home Premium", "Windows Vista Home Premium"},
      {"Microsoft Windows Server 2019 Datacenter", "Windows Server 2019 Datacenter"},
      {"Microsoft Windows XP Professional", "Windows XP Professional"},
      {"Debian GNU/Linux 12 (bookworm)", "Debian GNU/Linux 12 (bookworm)"},
      {"Ubuntu 22.04.3 LTS", "Ubuntu 22.04 LTS"},
      {"Ubuntu 22.04.4 LTS", "Ubuntu 22.04 LTS"},
      {"Ubuntu 24.04 LTS", "Ubuntu 24.04 LTS"},
      {"Rocky Linux 9.3 (Blue Onyx)", "Rocky Linux 9.3 (Blue Onyx)"},
      {"Fedora Linux 39 (Workstation Edition)", "Fedora Linux 39 (Workstation Edition)"},
      {"Linux Mint 21.3", "Linux Mint 21.3"},
      {"Linux 6.1.0-13-686-pae", "Linux（发行版未知）"},
      {"Windowsill 3", "Windowsill 3"},
      {"", "未知"},
  };
  for (const auto& [caption, item] : rows) EXPECT_EQ(OsItem(caption), item) << caption;
}

TEST(ArchitectureItem, AnyLanguageOneItem) {
  // ARM must be told apart before the 64 is looked at, or the ARM rows would land in plain "64 位".
  // Itanium fits neither width and keeps its name.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"64 位", "64 位"},
      {"64-bit", "64 位"},
      {"64 bits", "64 位"},
      {"32 位", "32 位"},
      {"32-bit", "32 位"},
      {"ARM 64 位处理器", "ARM 64 位"},
      {"ARM 64-bit Processor", "ARM 64 位"},
      {"Itanium", "Itanium"},
      {"", "未知"},
  };
  for (const auto& [text, item] : rows) EXPECT_EQ(ArchitectureItem(text), item) << text;
}

TEST(MemoryItem, TheSummarysWholeGigabytesInBuckets) {
  // The bytes are cut down to whole gigabytes first and then taken up to the next bucket. One byte
  // under 8 GiB counts as 7 and lands in "8G"; 48 GiB and one byte still counts as 48 and stays in
  // "48G", while 49 GiB goes to "64G+". INT64_MAX must reach the last bucket without overflowing
  // on the way.
  const std::vector<std::pair<std::optional<std::int64_t>, std::string>> rows = {
      {std::nullopt, "未知"},
      {0, "未知"},
      {-5, "未知"},
      {512 * 1048576LL, "2G"},  // "512M"
      {kGiB, "2G"},
      {2 * kGiB, "2G"},
      {3 * kGiB, "4G"},
      {4 * kGiB, "4G"},
      {6 * kGiB, "8G"},
      {8 * kGiB - 1, "8G"},  // "7G": a Linux total
      {8 * kGiB, "8G"},
      {12 * kGiB, "12G"},
      {16 * kGiB - 400 * 1048576LL, "16G"},  // "15G"
      {16 * kGiB, "16G"},
      {17 * kGiB, "24G"},
      {24 * kGiB, "24G"},
      {32 * kGiB, "32G"},
      {33 * kGiB, "48G"},
      {48 * kGiB, "48G"},
      {48 * kGiB + 1, "48G"},  // "48G"
      {49 * kGiB, "64G+"},
      {64 * kGiB - 400 * 1048576LL, "64G+"},  // "63G"
      {128 * kGiB, "64G+"},
      {INT64_MAX, "64G+"},
  };
  // An absent total is printed as -1 in the message.
  for (const auto& [total, item] : rows) EXPECT_EQ(MemoryItem(total), item) << total.value_or(-1);
}

TEST(MemoryModulesItem, CountsUpToEight) {
  EXPECT_EQ(MemoryModulesItem(std::nullopt), "未知");
  EXPECT_EQ(MemoryModulesItem(0), "未知");
  EXPECT_EQ(MemoryModulesItem(1), "1");
  EXPECT_EQ(MemoryModulesItem(4), "4");
  // Eight is already in the open bucket, so no plain "8" exists.
  EXPECT_EQ(MemoryModulesItem(8), "8+");
  EXPECT_EQ(MemoryModulesItem(24), "8+");
}

TEST(CpuItems, VendorAndModelFromRealNames) {
  struct Row {
    std::string name;
    std::string vendor;
    std::string model;
  };
  // The model drops trademark marks, the word CPU, the clock after "@", the generation prefix,
  // core counts and extra spaces. Where a mark was the only separator a space must remain:
  // "Core(TM)2" becomes "Core 2", yet "FX(tm)-8350" becomes "FX-8350". The vendor cannot rest on
  // the maker's name alone, since "Pentium(R) Dual-Core" is Intel and "Cortex-A72" is ARM. A name
  // of unknown vendor still gives a model.
  const std::vector<Row> rows = {
      {"Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz", "Intel", "Intel Core i5-8400"},
      {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "Intel", "Intel Core i7-8700"},
      {"12th Gen Intel(R) Core(TM) i7-12700H", "Intel", "Intel Core i7-12700H"},
      {"13th Gen Intel(R) Core(TM) i5-13400F", "Intel", "Intel Core i5-13400F"},
      {"Intel(R) Core(TM) Ultra 7 155H", "Intel", "Intel Core Ultra 7 155H"},
      {"Intel(R) Core(TM)2 Duo CPU     E8400  @ 3.00GHz", "Intel", "Intel Core 2 Duo E8400"},
      {"Intel(R) Pentium(R) CPU G4560 @ 3.50GHz", "Intel", "Intel Pentium G4560"},
      {"Pentium(R) Dual-Core  CPU      E5700  @ 3.00GHz", "Intel", "Pentium Dual-Core E5700"},
      {"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", "Intel", "Intel Xeon E5-2680 v4"},
      {"Intel(R) Celeron(R) N4020 CPU @ 1.10GHz", "Intel", "Intel Celeron N4020"},
      {"      Intel(R) Core(TM) i3-2120 CPU @ 3.30GHz", "Intel", "Intel Core i3-2120"},
      {"AMD Ryzen 5 3600 6-Core Processor", "AMD", "AMD Ryzen 5 3600"},
      {"AMD Ryzen 9 7950X 16-Core Processor             ", "AMD", "AMD Ryzen 9 7950X"},
      {"AMD Ryzen 7 5800H with Radeon Graphics", "AMD", "AMD Ryzen 7 5800H"},
      {"AMD FX(tm)-8350 Eight-Core Processor", "AMD", "AMD FX-8350"},
      {"AMD Athlon(tm) II X4 640 Processor", "AMD", "AMD Athlon II X4 640"},
      {"AMD A10-7800 Radeon R7, 12 Compute Cores 4C+8G", "AMD", "AMD A10-7800 Radeon R7"},
      {"Hygon C86 3250  8-core Processor", "Hygon", "Hygon C86 3250"},
      {"ZHAOXIN KaiXian KX-U6780A@2.7GHz", "Zhaoxin", "ZHAOXIN KaiXian KX-U6780A"},
      {"Loongson-3A5000", "Loongson", "Loongson-3A5000"},
      {"Snapdragon (TM) 8cx Gen 3 @ 3.0 GHz", "Qualcomm", "Snapdragon 8cx Gen 3"},
      {"Cortex-A72", "ARM", "Cortex-A72"},
      {"Genuine CPU 0000 @ 2.20GHz", "未知", "Genuine 0000"},
      {"", "未知", "未知"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CpuVendorItem(row.name), row.vendor) << row.name;
    EXPECT_EQ(CpuModelItem(row.name), row.model) << row.name;
  }
}

TEST(CpuItems, LogicalProcessorAndClockBuckets) {
  // Both sides of an edge are tried where buckets meet, as with 3 in "2-3" and 4 in "4-5". Counts
  // between the usual sizes fall into the bucket below: 10 is in "8-11" and 28 in "24-31". From 32
  // on there is a single bucket.
  const std::vector<std::pair<std::optional<std::int64_t>, std::string>> processors = {
      {std::nullopt, "未知"},
      {0, "未知"},
      {1, "1"},
      {2, "2-3"},
      {3, "2-3"},
      {4, "4-5"},
      {6, "6-7"},
      {8, "8-11"},
      {10, "8-11"},
      {12, "12-15"},
      {16, "16-23"},
      {20, "16-23"},
      {24, "24-31"},
      {28, "24-31"},
      {32, "32+"},
      {128, "32+"},
  };
  for (const auto& [count, item] : processors) EXPECT_EQ(LogicalProcessorsItem(count), item) << count.value_or(-1);
  // Buckets are 400 MHz wide and start at multiples of 400. For 2808, 2808 / 400 is 7 in whole
  // numbers, which gives 2800 to 3199. Zero is unknown although the first label begins at 0, and
  // everything from 6000 up shares one item.
  const std::vector<std::pair<std::optional<std::int64_t>, std::string>> clocks = {
      {std::nullopt, "未知"},
      {0, "未知"},
      {-1, "未知"},
      {1, "0-399 MHz"},
      {399, "0-399 MHz"},
      {400, "400-799 MHz"},
      {2808, "2800-3199 MHz"},
      {3200, "3200-3599 MHz"},
      {3696, "3600-3999 MHz"},
      {5999, "5600-5999 MHz"},
      {6000, "6000+ MHz"},
      {99999, "6000+ MHz"},
  };
  for (const auto& [clock, item] : clocks) EXPECT_EQ(CpuClockItem(clock), item) << clock.value_or(-1);
}

}  // namespace
}  // namespace quellor::survey
