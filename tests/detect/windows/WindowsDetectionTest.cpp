// Whole detection runs on Windows: the system's own (Wine's machine under the
// test command), on a worker thread beside a window thread that holds OLE,
// one with a stand-in drive that has a serial, and the runs that cannot set
// COM or WMI up.
#include "detect/Detection.h"
#include "detect/DetectionRun.h"
#include "detect/windows/NetProbeNative.h"
#include "detect/windows/WindowsDetectionPlatform.h"
#include "submit/CompactJsonWriter.h"
#include "tests/detect/windows/TestSystemNative.h"

#include <gtest/gtest.h>

#include <thread>

namespace quellor::test {
namespace {

void ExpectFullReport(const Json::Value& report, const HardwareSummary& summary) {
  ASSERT_TRUE(report.isObject()) << WriteCompactJson(report);
  EXPECT_EQ(report.getMemberNames(), (std::vector<std::string>{"DirectX", "DiskDriver", "Win32_OperatingSystem",
                                                               "Win32_PhysicalMemory", "Win32_VideoController", "cpu"}))
      << WriteCompactJson(report);

  EXPECT_EQ(report["DirectX"]["Version"], "4.09.00.0904");
  EXPECT_TRUE(report["DiskDriver"]["SerialNumber"].isString());
  EXPECT_EQ(summary.OsName, report["Win32_OperatingSystem"][0]["Caption"].asString());
  EXPECT_FALSE(summary.GpuName.empty());
  EXPECT_GT(summary.MemoryTotal, 0);
  EXPECT_EQ(summary.CpuName, report["cpu"]["name"].asString());
  EXPECT_FALSE(summary.CpuName.empty());
  EXPECT_EQ(report["cpu"]["clock"].type(), Json::intValue);
  EXPECT_EQ(report["cpu"]["core"], static_cast<Json::Int>(ActiveProcessorCount()));
}

TEST(WindowsDetection, RunOnThisSystemFillsEveryMember) {
  HardwareSummary summary;
  ExpectFullReport(RunDetection(summary), summary);
}

// The window thread holds OLE (a single-threaded apartment) for the submit
// dialog's browser control. Detection there cannot become the multithreaded
// apartment WMI is asked from; on its worker thread it can.
TEST(WindowsDetection, WorkerThreadDetectsWhileTheWindowThreadHoldsOle) {
  ASSERT_TRUE(InitializeOle());
  HardwareSummary onWindowThread;
  const Json::Value failed = RunDetection(onWindowThread);

  HardwareSummary summary;
  Json::Value report;
  std::thread worker([&] { report = RunDetection(summary); });
  worker.join();
  UninitializeOle();

  EXPECT_EQ(WriteCompactJson(failed), "\"\"\n") << "the window thread's apartment refuses COM's multithreaded one";
  ExpectFullReport(report, summary);
}

// Wine's drive 0 answers without a serial: the adapter address stands in.
TEST(WindowsDetection, DriveWithoutSerialGivesTheAdapterAddress) {
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary);
  EXPECT_EQ(report["DiskDriver"]["SerialNumber"], ReadFirstAdapterAddress());
}

TEST(WindowsDetection, DriveSerialIsStoredNormalised) {
  WindowsDetectionPlatform::Options options;
  options.drives = &DriveOneWithSerial();
  WindowsDetectionPlatform platform(options);
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary, platform);
  EXPECT_EQ(report["DiskDriver"]["SerialNumber"], "2143658709");
}

void ExpectFailureForm(const Json::Value& report, const HardwareSummary& summary) {
  EXPECT_EQ(WriteCompactJson(report), "\"\"\n");
  EXPECT_EQ(summary.CpuName, "");
  EXPECT_EQ(summary.GpuName, "");
  EXPECT_EQ(summary.OsName, "");
  EXPECT_EQ(summary.MemoryTotal, 0);
  EXPECT_EQ(FormatMemoryText(summary.MemoryTotal), "0M");
}

TEST(WindowsDetection, WmiThatCannotConnectGivesTheFailureForm) {
  WindowsDetectionPlatform::Options options;
  options.wmiNamespace = L"ROOT\\QuellorNoSuchNamespace";
  std::vector<std::string> notes;
  WindowsDetectionPlatform platform(options, &notes);
  HardwareSummary summary;
  ExpectFailureForm(RunDetection(summary, platform), summary);
  ASSERT_EQ(notes.size(), 1u) << "no probe ran after the failed connection";
  EXPECT_NE(notes[0].find("ConnectServer"), std::string::npos) << notes[0];
}

TEST(WindowsDetection, ComThatCannotBeSetUpGivesTheFailureForm) {
  ASSERT_TRUE(EnterSingleThreadedApartment());
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary);
  UninitializeCom();
  ExpectFailureForm(report, summary);
}

TEST(WindowsDetection, MachineTreesAreForLinux) { EXPECT_FALSE(DetectionReadsMachineTrees()); }

// The summary's lines are UTF-8 from the code page (a Chinese Windows: 936);
// the report keeps the code page's bytes.
TEST(WindowsDetection, SummaryTextIsUtf8FromTheCodePage) {
  WindowsDetectionPlatform::Options options;
  options.codePage = 936;
  const WindowsDetectionPlatform platform(options);
  EXPECT_EQ(platform.SummaryText("Microsoft Windows 10 \xD7\xA8\xD2\xB5\xB0\xE6"),
            "Microsoft Windows 10 \xE4\xB8\x93\xE4\xB8\x9A\xE7\x89\x88");
}

}  // namespace
}  // namespace quellor::test
