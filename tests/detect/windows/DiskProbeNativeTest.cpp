// The drive probe against stand-in drives (Wine's only drive answers without
// a serial), and once against the system's own drives.
#include "detect/windows/ProbeCallsNative.h"

#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace quellor {
namespace {

using namespace std::string_view_literals;

// One stand-in drive: whether it opens, whether it answers, and the serial
// offset and bytes its descriptor carries.
struct FakeDrive {
  bool answers = true;
  DWORD serialOffset = 0;
  std::string_view serialBytes;  // written at serialOffset, as far as the buffer reaches
};

// The drives by number, and what the probe did to them. The probe's calls are
// plain function pointers, so the stand-ins find their state here.
struct FakeDrives {
  std::map<int, FakeDrive> drives;
  std::vector<std::string> openedPaths;  // every path CreateFileA was given
  std::vector<std::string> faults;       // arguments that were not as expected
  std::set<HANDLE> open;
};

FakeDrives* g_drives = nullptr;

HANDLE HandleOf(int drive) { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x1000 + drive)); }
int DriveOf(HANDLE handle) { return static_cast<int>(reinterpret_cast<INT_PTR>(handle) - 0x1000); }

HANDLE WINAPI FakeCreateFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                             DWORD flags, HANDLE templateFile) {
  g_drives->openedPaths.emplace_back(path);
  if (access != 0 || share != (FILE_SHARE_READ | FILE_SHARE_WRITE) || security != nullptr ||
      disposition != OPEN_EXISTING || flags != 0 || templateFile != nullptr) {
    g_drives->faults.push_back(std::string("CreateFileA arguments for ") + path);
  }
  for (const auto& [number, drive] : g_drives->drives) {
    if ("\\\\.\\PhysicalDrive" + std::to_string(number) == path) {
      g_drives->open.insert(HandleOf(number));
      return HandleOf(number);
    }
  }
  return INVALID_HANDLE_VALUE;
}

BOOL WINAPI FakeDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                LPDWORD returned, LPOVERLAPPED overlapped) {
  const STORAGE_PROPERTY_QUERY zeroQuery{};
  if (code != IOCTL_STORAGE_QUERY_PROPERTY || code != 0x2D1400 || inSize != 12 ||
      std::memcmp(in, &zeroQuery, sizeof zeroQuery) != 0 || outSize != 16384 || returned == nullptr ||
      overlapped != nullptr) {
    g_drives->faults.push_back("DeviceIoControl arguments");
  }
  auto* answer = static_cast<unsigned char*>(out);
  for (DWORD i = 0; i < outSize; ++i) {
    if (answer[i] != 0) {
      g_drives->faults.push_back("answer buffer not zeroed before the query");
      break;
    }
  }
  const FakeDrive& drive = g_drives->drives.at(DriveOf(device));
  // A failing drive leaves rubbish behind, as a driver may.
  std::memset(answer, 0xAB, 64);
  if (!drive.answers) return FALSE;

  std::memset(answer, 0, 64);
  STORAGE_DEVICE_DESCRIPTOR descriptor{};
  descriptor.Version = sizeof descriptor;
  descriptor.SerialNumberOffset = drive.serialOffset;
  std::memcpy(answer, &descriptor, sizeof descriptor);
  DWORD end = sizeof descriptor;
  if (drive.serialOffset < outSize) {
    const size_t room = outSize - drive.serialOffset;
    const size_t count = std::min(room, drive.serialBytes.size());
    std::memcpy(answer + drive.serialOffset, drive.serialBytes.data(), count);
    end = static_cast<DWORD>(drive.serialOffset + count);
  }
  *returned = end;
  return TRUE;
}

BOOL WINAPI FakeCloseHandle(HANDLE handle) {
  if (g_drives->open.erase(handle) == 0) g_drives->faults.push_back("CloseHandle of a handle not open");
  return TRUE;
}

class DiskProbeTest : public testing::Test {
 protected:
  void SetUp() override { g_drives = &m_drives; }
  void TearDown() override {
    EXPECT_EQ(m_drives.faults, std::vector<std::string>{});
    EXPECT_TRUE(m_drives.open.empty()) << "every handle that opened is closed";
    g_drives = nullptr;
  }

  std::optional<std::string> Probe() {
    const DriveCalls calls{FakeCreateFile, FakeDeviceIoControl, FakeCloseHandle};
    return ProbeFirstDriveSerial(&calls);
  }

  FakeDrives m_drives;
};

TEST_F(DiskProbeTest, NoDriveTriesAllSixteenPathsAndGivesNothing) {
  EXPECT_EQ(Probe(), std::nullopt);
  std::vector<std::string> paths;
  for (int drive = 0; drive < 16; ++drive) paths.push_back("\\\\.\\PhysicalDrive" + std::to_string(drive));
  EXPECT_EQ(m_drives.openedPaths, paths);
}

TEST_F(DiskProbeTest, FirstDriveThatOpensAndAnswersCounts) {
  // Drive 0 is missing, drive 1 opens but refuses the query, drive 2 answers,
  // drive 3 is never asked.
  m_drives.drives[1] = {false, 0, ""};
  m_drives.drives[2] = {true, 100, "WD-WCC4N7PL2K9X\0"sv};
  m_drives.drives[3] = {true, 100, "other\0"sv};
  EXPECT_EQ(Probe(), "WD-WCC4N7PL2K9X");
  EXPECT_EQ(m_drives.openedPaths.size(), 3u);
}

TEST_F(DiskProbeTest, DrivesUpToFifteenAreAsked) {
  m_drives.drives[15] = {true, 64, "LAST\0"sv};
  EXPECT_EQ(Probe(), "LAST");
}

struct SerialCase {
  const char* name;
  FakeDrive drive;
  std::string raw;
};

void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.name; }

const std::string kLongSerial(3000, 'Z');

class DiskSerialTextTest : public DiskProbeTest, public testing::WithParamInterface<SerialCase> {};

TEST_P(DiskSerialTextTest, TakesTheTextAtTheOffset) {
  m_drives.drives[0] = GetParam().drive;
  EXPECT_EQ(Probe(), GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(Offsets, DiskSerialTextTest,
                         testing::Values(
                             // The raw text, spaces and all; the byte-pair normalisation comes later.
                             SerialCase{"Raw", {true, 0x40, "  S4EWNX0R312345A \0"sv}, "  S4EWNX0R312345A "},
                             SerialCase{"NoSerialOffsetZero", {true, 0, ""}, ""},
                             SerialCase{"EmptyText", {true, 0x40, "\0"sv}, ""},
                             SerialCase{"OffsetBeyondTheBuffer", {true, 20000, "X"}, ""},
                             // A text running to the buffer's end without a zero stops there.
                             SerialCase{"TextRunsToTheBufferEnd", {true, 16384 - 5, "ABCDE"}, "ABCDE"},
                             SerialCase{"TextCutAt1023Bytes", {true, 0x40, kLongSerial}, std::string(1023, 'Z')}),
                         [](const auto& info) { return std::string(info.param.name); });

// Wine fakes PhysicalDrive0's descriptor without a serial; a Windows machine
// has a drive 0 that answers too, without administrator rights.
TEST(DiskProbeOnThisSystem, DriveZeroAnswers) {
  const std::optional<std::string> serial = ProbeFirstDriveSerial();
  ASSERT_TRUE(serial.has_value());
  EXPECT_LE(serial->size(), 1023u);
}

}  // namespace
}  // namespace quellor
