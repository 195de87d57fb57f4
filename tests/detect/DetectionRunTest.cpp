#include "detect/DetectionRun.h"

#include "submit/CompactJsonWriter.h"
#include "tests/detect/FakeDetectionPlatform.h"

#include <gtest/gtest.h>

namespace quellor {
namespace {

using testing_support::FakeDetectionPlatform;
using testing_support::FakeQuery;

class DetectionRunTest : public testing::Test {
 protected:
  std::string RunText() {
    Json::Value report = RunDetection(m_summary, m_platform);
    std::string text = WriteCompactJson(report);
    text.pop_back();
    return text;
  }

  void FillMachine() {
    m_platform.m_service.SetInstances(
        "Win32_OperatingSystem",
        {{{"Caption", Variant::Text("Debian GNU/Linux 12 (bookworm)")}, {"OSArchitecture", Variant::Text("64-bit")}}});
    m_platform.m_service.SetInstances("Win32_VideoController", {{{"Caption", Variant::Text("GPU A")},
                                                                 {"AdapterRAM", Variant::Integer(VT_I4, 1024)},
                                                                 {"VideoMemoryType", Variant::Integer(VT_I4, 2)}},
                                                                {{"Caption", Variant::Text("GPU B")},
                                                                 {"AdapterRAM", Variant::Integer(VT_I4, 2048)},
                                                                 {"VideoMemoryType", Variant::Integer(VT_I4, 2)}}});
    m_platform.m_service.SetInstances(
        "Win32_PhysicalMemory",
        {{{"Tag", Variant::Text("Physical Memory 0")}, {"Capacity", Variant::Text("4294967296")}},
         {{"Tag", Variant::Text("Physical Memory 1")}, {"Capacity", Variant::Text("8589934592")}}});
    m_platform.m_driveSerial = "1234567890";
    m_platform.m_directXVersion = "4.09.00.0904";
    m_platform.m_processorName = "   Intel(R) Core(TM) i7 CPU";
    m_platform.m_processorClock = 2400;
    m_platform.m_processorCount = 8;
  }

  FakeDetectionPlatform m_platform;
  HardwareSummary m_summary;
};

TEST_F(DetectionRunTest, FullRunGivesReportInKeyOrderAndSummary) {
  FillMachine();
  EXPECT_EQ(RunText(),
            R"j({"DirectX":{"Version":"4.09.00.0904"},)j"
            R"j("DiskDriver":{"SerialNumber":"2143658709"},)j"
            R"j("Win32_OperatingSystem":[{"Caption":"Debian GNU/Linux 12 (bookworm)","OSArchitecture":"64-bit"}],)j"
            R"j("Win32_PhysicalMemory":[{"Capacity":"4294967296","Tag":"Physical Memory 0"},)j"
            R"j({"Capacity":"8589934592","Tag":"Physical Memory 1"}],)j"
            R"j("Win32_VideoController":[{"AdapterRAM":1024,"Caption":"GPU A","VideoMemoryType":2},)j"
            R"j({"AdapterRAM":2048,"Caption":"GPU B","VideoMemoryType":2}],)j"
            R"j("cpu":{"clock":2400,"core":8,"name":"   Intel(R) Core(TM) i7 CPU"}})j");
  EXPECT_EQ(m_summary.CpuName, "   Intel(R) Core(TM) i7 CPU");
  EXPECT_EQ(m_summary.GpuName, "GPU B");
  EXPECT_EQ(m_summary.OsName, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(m_summary.MemoryTotal, 12884901888LL);
  EXPECT_EQ(m_summary.MemoryText, "");  // the caller's to form
}

// A platform whose texts are Latin-1 (a Western Windows' code page): the
// report keeps its bytes, the summary lines are UTF-8.
TEST_F(DetectionRunTest, SummaryLinesAreUtf8AndTheReportKeepsThePlatformsBytes) {
  m_platform.m_service.SummaryConversion = [](std::string_view latin1) {
    std::string utf8;
    for (const unsigned char c : latin1) {
      if (c < 0x80) {
        utf8 += static_cast<char>(c);
      } else {
        utf8 += static_cast<char>(0xC0 | c >> 6);
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return utf8;
  };
  m_platform.m_service.SetInstances("Win32_OperatingSystem", {{{"Caption", Variant::Text("Windows 7 \xC9"
                                                                                         "dition")}}});
  m_platform.m_service.SetInstances("Win32_VideoController", {{{"Caption", Variant::Text("Carte graphique \xE0")}}});
  m_platform.m_processorName = "Processeur \xAE";
  const Json::Value report = RunDetection(m_summary, m_platform);
  EXPECT_EQ(report["Win32_OperatingSystem"][0]["Caption"],
            "Windows 7 \xC9"
            "dition");
  EXPECT_EQ(report["Win32_VideoController"][0]["Caption"], "Carte graphique \xE0");
  EXPECT_EQ(report["cpu"]["name"], "Processeur \xAE");
  EXPECT_EQ(m_summary.OsName,
            "Windows 7 \xC3\x89"
            "dition");
  EXPECT_EQ(m_summary.GpuName, "Carte graphique \xC3\xA0");
  EXPECT_EQ(m_summary.CpuName, "Processeur \xC2\xAE");
}

TEST_F(DetectionRunTest, RunsTheFourQueriesInOrder) {
  RunText();
  EXPECT_EQ(m_platform.m_service.Queries, (std::vector<FakeQuery>{
                                              {"Win32_OperatingSystem", {"Caption"}},
                                              {"Win32_OperatingSystem", {"OSArchitecture"}},
                                              {"Win32_VideoController", {"Caption", "AdapterRAM", "VideoMemoryType"}},
                                              {"Win32_PhysicalMemory", {"Tag", "Capacity"}},
                                          }));
}

TEST_F(DetectionRunTest, ConnectFailureGivesEmptyStringAndTouchesNothing) {
  FillMachine();
  m_platform.m_canConnect = false;
  m_summary.MemoryTotal = 0;
  Json::Value report = RunDetection(m_summary, m_platform);
  EXPECT_TRUE(report.isString());
  EXPECT_EQ(WriteCompactJson(report), "\"\"\n");
  EXPECT_EQ(m_platform.m_calls, 1);  // no probe ran
  EXPECT_TRUE(m_platform.m_service.Queries.empty());
  EXPECT_EQ(m_summary.CpuName, "");
  EXPECT_EQ(m_summary.GpuName, "");
  EXPECT_EQ(m_summary.OsName, "");
  EXPECT_EQ(FormatMemoryText(m_summary.MemoryTotal), "0M");
}

TEST_F(DetectionRunTest, NothingFoundStillGivesObjectWithCore) {
  m_platform.m_processorCount = 4;
  EXPECT_EQ(RunText(), R"j({"cpu":{"core":4}})j");
}

TEST_F(DetectionRunTest, FailingArchitectureQueryNullsOperatingSystemButKeepsOsName) {
  FillMachine();
  m_platform.m_service.FailClass("Win32_OperatingSystem", E_FAIL, /*succeedFirst=*/1);
  Json::Value report = RunDetection(m_summary, m_platform);
  EXPECT_TRUE(report["Win32_OperatingSystem"].isNull());
  EXPECT_TRUE(report.isMember("Win32_OperatingSystem"));
  EXPECT_EQ(m_summary.OsName, "Debian GNU/Linux 12 (bookworm)");
}

TEST_F(DetectionRunTest, ClockWithoutNameAndIntegersStayIntegers) {
  m_platform.m_processorClock = 2400;
  m_platform.m_processorCount = 8;
  Json::Value report = RunDetection(m_summary, m_platform);
  EXPECT_EQ(report["cpu"]["clock"].type(), Json::intValue);
  EXPECT_EQ(report["cpu"]["core"].type(), Json::intValue);
  EXPECT_FALSE(report["cpu"].isMember("name"));
  EXPECT_EQ(m_summary.CpuName, "");
}

}  // namespace
}  // namespace quellor
