/*
 * Pins down how the text of a report becomes the labels the survey counts. ReadSurveyReport turns
 * the JSON into a SurveyReport of raw bytes and numbers, and ClassifyReport turns that into
 * MachineItems: a label per Category and the caption of the chosen adapter. The encoding is
 * settled in the second step, so the reader's results are compared with GBK bytes and the
 * classifier's with UTF-8 text. SurveyClassifier does this second step too, but is kept across
 * reports and must still give what a new one gives.
 */
#include "site/survey/MachineItems.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/survey/GbkText.h"

namespace quellor::survey {
namespace {

// A report as the Windows tool signs it, its strings in GBK.
std::string WindowsReport(std::string_view adapters) {
  // The adapters go in as the raw elements of the array, so the caller writes the commas between
  // them and an empty string makes an empty list. The GBK bytes stand unescaped inside the JSON
  // strings, so the text as a whole is not valid UTF-8.
  return std::string(R"({"DirectX":{"Version":"4.09.00.0904"},"DiskDriver":{"SerialNumber":"S3EVNX0K123456"},)") +
         R"("PlayerInfo":{"Email":"player@example.cn","PhoneNumber":"13812345678"},)" +
         R"("Win32_OperatingSystem":[{"Caption":")" + gbk::kWindows10Pro + R"(","OSArchitecture":")" + gbk::k64Bit +
         R"("}],"Win32_PhysicalMemory":[{"Capacity":"8589934592","Tag":"Physical Memory 0"},)" +
         R"({"Capacity":"8589934592","Tag":"Physical Memory 1"}],"Win32_VideoController":[)" + std::string(adapters) +
         R"(],"cpu":{"clock":2904,"core":12,"name":"Intel(R) Core(TM) i5-10400 CPU @ 2.90GHz"}})" + "\n";
}

TEST(ReadSurveyReport, TheFactsOfAWindowsReport) {
  const SurveyReport report = ReadSurveyReport(
      WindowsReport(R"({"AdapterRAM":1073741824,"Caption":"Intel(R) UHD Graphics 630","VideoMemoryType":2},)"
                    R"({"AdapterRAM":-1048576,"Caption":"NVIDIA GeForce RTX 3060","VideoMemoryType":2})"));
  EXPECT_EQ(report.osCaption, gbk::kWindows10Pro);
  EXPECT_EQ(report.osArchitecture, gbk::k64Bit);
  EXPECT_EQ(report.cpuName, "Intel(R) Core(TM) i5-10400 CPU @ 2.90GHz");
  EXPECT_EQ(report.cpuClockMhz, 2904);
  EXPECT_EQ(report.logicalProcessors, 12);
  // Two modules of 8589934592 bytes, 8 GB each, summed to 16 GB.
  EXPECT_EQ(report.memoryTotal, 17179869184LL);
  EXPECT_EQ(report.memoryModules, 2);
  ASSERT_EQ(report.adapters.size(), 2u);
  EXPECT_EQ(report.adapters[1].caption, "NVIDIA GeForce RTX 3060");
  // Kept signed, as the report has it. Read as an unsigned 32-bit number it is 4293918720, or 4095
  // MB; making a size of it is left to the classifier.
  EXPECT_EQ(report.adapters[1].adapterRam, -1048576);
}

TEST(ReadSurveyReport, ReadsWhatTheSummaryReads) {
  // The last system entry with a caption; capacities as "%I64d" reads
  // them, the sum held at the limit; a member of another type is absent.
  SurveyReport summary;
  // The entry with "B" has no architecture, and none is expected here: the "64-bit" of entry "A"
  // must not be carried over.
  summary.osCaption = "B";
  summary.logicalProcessors = 4;
  // " 12abc" reads as 12 and the number 0 adds nothing, so adding the third capacity, INT64_MAX
  // itself, would overflow if the sum were not held.
  summary.memoryTotal = INT64_MAX;
  // The entries are counted, whether or not their capacity could be read.
  summary.memoryModules = 3;
  // An empty list gives a total and a count of 0. The null adapter list in the same text leaves
  // the adapters as in a default report.
  SurveyReport noModules;
  noModules.memoryTotal = 0;
  noModules.memoryModules = 0;
  struct Case {
    std::string text;
    SurveyReport expected;
  };
  const std::vector<Case> cases = {
      {"\"\"\n", {}},  // the detection's failure form
      {"not json", {}},
      {"[1,2]", {}},
      {R"({"Win32_OperatingSystem":[{"Caption":"A","OSArchitecture":"64-bit"},{"Caption":0},)"
       R"({"Caption":"B"}],"Win32_PhysicalMemory":[{"Capacity":" 12abc"},{"Capacity":0},)"
       R"({"Capacity":"9223372036854775807"}],"cpu":{"clock":"fast","core":4,"name":7}})",
       summary},
      {R"({"Win32_VideoController":null,"Win32_PhysicalMemory":[]})", noModules},
  };
  // Whole reports are compared, so a member the case does not set must come out at its default:
  // the clock "fast" and the name 7 leave no trace.
  for (const Case& c : cases) EXPECT_EQ(ReadSurveyReport(c.text), c.expected) << c.text;
}

TEST(ClassifyReport, AGbkWindowsReportInEveryCategory) {
  const MachineItems items = ClassifyReport(ReadSurveyReport(
      WindowsReport(R"({"AdapterRAM":1073741824,"Caption":"Intel(R) UHD Graphics 630","VideoMemoryType":2},)"
                    R"({"AdapterRAM":-1048576,"Caption":"NVIDIA GeForce RTX 3060","VideoMemoryType":2})")));
  EXPECT_EQ(items[Category::kOs], "Windows 10 专业版");
  EXPECT_EQ(items[Category::kArchitecture], "64 位");
  EXPECT_EQ(items[Category::kCpuVendor], "Intel");
  EXPECT_EQ(items[Category::kCpuModel], "Intel Core i5-10400");
  // A bucket includes both its ends: 12 is the lowest count in this one, and 2904 MHz below falls
  // in a step 400 MHz wide.
  EXPECT_EQ(items[Category::kLogicalProcessors], "12-15");
  EXPECT_EQ(items[Category::kCpuClock], "2800-3199 MHz");
  EXPECT_EQ(items[Category::kMemory], "16G");
  EXPECT_EQ(items[Category::kMemoryModules], "2");
  EXPECT_EQ(items[Category::kGpuModel], "NVIDIA GeForce RTX 3060");
  EXPECT_EQ(items[Category::kGpuVendor], "NVIDIA");
  // The 4095 MB behind the negative AdapterRAM are labelled with the cards of 4 GB and more.
  EXPECT_EQ(items[Category::kVideoMemory], "4 GB 及以上");
  EXPECT_EQ(items[Category::kPrimaryGpu], "独立显卡");
  EXPECT_EQ(items.gpuCaption, "NVIDIA GeForce RTX 3060");
}

// A report can list several adapters but counts with one. Its kind decides first, then its memory,
// then its place in the list; model, kind and video memory are those of the chosen adapter.
TEST(ClassifyReport, ThePrimaryAdapter) {
  struct Case {
    std::string adapters;
    std::string model;
    std::string kind;
    std::string videoMemory;
  };
  const std::string basic = std::string(R"({"AdapterRAM":0,"Caption":")") + gbk::kBasicDisplay + R"("})";
  // Negative sizes wrap at 32 bits: -2147483648 is 2 GB and -1073741824 is 3 GB. 2147479552 is
  // 4096 bytes short of 2 GB and still gets that label. In the third case both adapters have 0
  // bytes and the later would win a tie, so the basic adapter wins by its kind alone.
  const std::vector<Case> cases = {
      // The card over the processor's graphics, whichever comes first.
      {R"({"AdapterRAM":-2147483648,"Caption":"NVIDIA GeForce GTX 1050"},{"AdapterRAM":1073741824,"Caption":"Intel(R) HD Graphics 630"})",
       "NVIDIA GeForce GTX 1050", "独立显卡", "2 GB"},
      // Any real adapter over a remote desktop's virtual one.
      {R"({"AdapterRAM":0,"Caption":"ToDesk Virtual Display Adapter"},{"AdapterRAM":2147479552,"Caption":"Intel(R) UHD Graphics"})",
       "Intel UHD Graphics", "集成显卡", "2 GB"},
      // A card without its driver is a basic adapter, above a virtual one.
      {basic + R"(,{"AdapterRAM":0,"Caption":"Parsec Virtual Display Adapter"})", "Microsoft 基本显示适配器",
       "基本显示适配器", "未知"},
      {R"({"AdapterRAM":134217728,"Caption":"VMware SVGA 3D"})", "VMware SVGA 3D", "虚拟显示适配器", "128 MB"},
      // Two of a kind: more memory, then the later one.
      {R"({"AdapterRAM":-1048576,"Caption":"NVIDIA GeForce RTX 3070"},{"AdapterRAM":-1073741824,"Caption":"NVIDIA GeForce GTX 1060 3GB"})",
       "NVIDIA GeForce RTX 3070", "独立显卡", "4 GB 及以上"},
      {R"({"AdapterRAM":-1048576,"Caption":"NVIDIA GeForce RTX 3070"},{"AdapterRAM":-1048576,"Caption":"NVIDIA GeForce RTX 3080"})",
       "NVIDIA GeForce RTX 3080", "独立显卡", "4 GB 及以上"},
      // An adapter without a caption counts only when there is no other.
      {R"({"AdapterRAM":0,"Caption":0},{"AdapterRAM":0,"Caption":"1a03:2000"})", "1a03:2000", "其他显示适配器", "未知"},
      {R"({"AdapterRAM":0,"Caption":0})", "未知", "未知", "未知"},
      {"", "未知", "无显示适配器", "未知"},
  };
  // The system caption around the adapters is GBK, so their captions are decoded as GBK too; ASCII
  // reads the same either way.
  for (const Case& c : cases) {
    const MachineItems items = ClassifyReport(ReadSurveyReport(WindowsReport(c.adapters)));
    EXPECT_EQ(items[Category::kGpuModel], c.model) << c.adapters;
    EXPECT_EQ(items[Category::kPrimaryGpu], c.kind) << c.adapters;
    EXPECT_EQ(items[Category::kVideoMemory], c.videoMemory) << c.adapters;
  }
}

TEST(ClassifyReport, ALinuxReportStaysUtf8) {
  const MachineItems items = ClassifyReport(ReadSurveyReport(
      R"({"DiskDriver":{"SerialNumber":"X"},"Win32_OperatingSystem":[{"Caption":"Ubuntu 22.04.3 LTS","OSArchitecture":"64-bit"}],)"
      R"("Win32_PhysicalMemory":[{"Capacity":"16471261184","Tag":"MemTotal"}],"Win32_VideoController":[)"
      R"({"AdapterRAM":0,"Caption":"Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]","VideoMemoryType":2},)"
      R"({"AdapterRAM":-1048576,"Caption":"NVIDIA GeForce RTX 3060 Laptop GPU","VideoMemoryType":2}],)"
      R"("cpu":{"clock":2300,"core":16,"name":"11th Gen Intel(R) Core(TM) i7-11800H @ 2.30GHz"}})"));
  // The point release is dropped, so 22.04.3 and its neighbours share one row.
  EXPECT_EQ(items[Category::kOs], "Ubuntu 22.04 LTS");
  // "64-bit" and the "64 位" of a Chinese Windows get one label and count together.
  EXPECT_EQ(items[Category::kArchitecture], "64 位");
  // The generation in front, the trademark signs and the clock at the end are dropped.
  EXPECT_EQ(items[Category::kCpuModel], "Intel Core i7-11800H");
  // 16471261184 bytes are 15.34 GB, less than the machine's modules hold, and still get the label
  // of 16 GB.
  EXPECT_EQ(items[Category::kMemory], "16G");  // MemTotal: the summary's "15G"
  EXPECT_EQ(items[Category::kMemoryModules], "1");
  EXPECT_EQ(items[Category::kGpuModel], "NVIDIA GeForce RTX 3060 Laptop GPU");
}

TEST(ClassifyReport, OneClassifierGivesWhatAFreshOneGives) {
  // The remembered results are per encoding: the same bytes read as GBK
  // in one report and as UTF-8 in another must not mix.
  SurveyClassifier classifier;
  // Nothing in this report contradicts UTF-8, so the bytes CE BB in the processor's name are read
  // as "λ".
  const std::string utf8 = R"({"Win32_OperatingSystem":[{"Caption":"Debian","OSArchitecture":"64-bit"}],)"
                           R"("cpu":{"name":")" +
                           std::string(gbk::k64Bit) + R"("}})";
  // The caption here is not valid UTF-8, so the same name bytes are read as GBK, "位".
  const std::string gbkText = R"({"Win32_OperatingSystem":[{"Caption":")" + std::string(gbk::kWindows10Pro) +
                              R"(","OSArchitecture":")" + gbk::k64Bit + R"("}],"cpu":{"name":")" + gbk::k64Bit +
                              R"("}})";
  // In the second round both texts have been seen before. A result remembered by its bytes alone
  // would already put "λ" into the GBK report in the first.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& text : {utf8, gbkText}) {
      const SurveyReport report = ReadSurveyReport(text);
      SurveyClassifier fresh;
      EXPECT_EQ(classifier.Classify(report), fresh.Classify(report)) << text;
    }
  }
  // Agreeing with a fresh classifier would also hold if both were wrong in the same way, so the
  // labels themselves are checked as well.
  EXPECT_EQ(classifier.Classify(ReadSurveyReport(gbkText))[Category::kCpuModel], "64 位");
  EXPECT_EQ(classifier.Classify(ReadSurveyReport(utf8))[Category::kCpuModel], "64 λ");
}

}  // namespace
}  // namespace quellor::survey
