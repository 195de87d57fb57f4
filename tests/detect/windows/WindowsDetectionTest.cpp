// Whole detection runs on Windows: the system's own (Wine's machine under the
// test command), one with a stand-in drive that has a serial, and the runs
// that cannot set COM or WMI up.
#include "detect/Detection.h"
#include "detect/DetectionRun.h"
#include "detect/windows/NetProbe.h"
#include "detect/windows/WindowsDetectionPlatform.h"

#include "submit/CompactJsonWriter.h"

#include <objbase.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>

namespace quellor {
namespace {

TEST(WindowsDetection, RunOnThisSystemFillsEveryMember) {
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary);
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
  EXPECT_EQ(report["cpu"]["core"], static_cast<Json::Int>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS)));
}

// Wine's drive 0 answers without a serial: the adapter address stands in.
TEST(WindowsDetection, DriveWithoutSerialGivesTheAdapterAddress) {
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary);
  EXPECT_EQ(report["DiskDriver"]["SerialNumber"], ReadFirstAdapterAddress());
}

// A drive 1 that answers with a serial, drive 0 absent.
HANDLE WINAPI OpenOnlyDriveOne(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  return std::strcmp(path, "\\\\.\\PhysicalDrive1") == 0 ? reinterpret_cast<HANDLE>(1) : INVALID_HANDLE_VALUE;
}

BOOL WINAPI AnswerWithSerial(HANDLE, DWORD, LPVOID, DWORD, LPVOID out, DWORD, LPDWORD returned, LPOVERLAPPED) {
  STORAGE_DEVICE_DESCRIPTOR descriptor{};
  descriptor.SerialNumberOffset = 0x100;
  std::memcpy(out, &descriptor, sizeof descriptor);
  std::memcpy(static_cast<char*>(out) + 0x100, "1234567890", 11);
  *returned = 0x100 + 11;
  return TRUE;
}

BOOL WINAPI CloseNothing(HANDLE) { return TRUE; }

TEST(WindowsDetection, DriveSerialIsStoredNormalised) {
  WindowsDetectionPlatform::Options options;
  options.Drives = DriveCalls{OpenOnlyDriveOne, AnswerWithSerial, CloseNothing};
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
  options.WmiNamespace = L"ROOT\\QuellorNoSuchNamespace";
  std::vector<std::string> notes;
  WindowsDetectionPlatform platform(options, &notes);
  HardwareSummary summary;
  ExpectFailureForm(RunDetection(summary, platform), summary);
  ASSERT_EQ(notes.size(), 1u) << "no probe ran after the failed connection";
  EXPECT_NE(notes[0].find("ConnectServer"), std::string::npos) << notes[0];
}

TEST(WindowsDetection, ComThatCannotBeSetUpGivesTheFailureForm) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  HardwareSummary summary;
  const Json::Value report = RunDetection(summary);
  CoUninitialize();
  ExpectFailureForm(report, summary);
}

TEST(WindowsDetection, MachineTreesAreForLinux) { EXPECT_FALSE(DetectionReadsMachineTrees()); }

}  // namespace
}  // namespace quellor
