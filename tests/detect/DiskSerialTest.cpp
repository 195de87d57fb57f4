#include "detect/DiskSerial.h"

#include "submit/CompactJsonWriter.h"
#include "tests/detect/FakeDetectionPlatform.h"

#include <gtest/gtest.h>

namespace quellor {
namespace {

using testing_support::FakeDetectionPlatform;

TEST(NormalizeDiskSerial, SwapsPairsAndDropsLeadingSpaces) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"1234567890", "2143658709"},
      {"ABCDE", "BADC"},  // odd length: the terminating zero moves in
      {"A", ""},
      {"", ""},
      {"    ", ""},
      {"     ", ""},
      {"  WD-WMC1", "DWW-CM"},  // leading spaces before and after the swap
      {" X", "X "},             // the space now trails, and stays
      {"X AB", "XBA"},          // swapped to " XBA", then the space goes
      {"AB    ", "BA    "},     // trailing spaces stay
      {"S4EWNX0R123456", "4SWEXNR0214365"},
      {std::string("AB\0CD", 5), "BA"},  // the text ends at its first zero
      {"\t1", "1\t"},                    // only the space counts as leading blank
  };
  for (const auto& [raw, normalized] : rows) {
    EXPECT_EQ(NormalizeDiskSerial(raw), normalized) << '"' << raw << '"';
  }
}

TEST(NormalizeDiskSerial, LongTextIsCutToTheField) {
  // 1023 bytes fit the 1024-byte field; odd, so the swap moves the zero in.
  EXPECT_EQ(NormalizeDiskSerial(std::string(5000, 'A')), std::string(1022, 'A'));
  EXPECT_EQ(NormalizeDiskSerial(std::string(1022, 'B')), std::string(1022, 'B'));
}

struct ReadDiskSerialCase {
  const char* name;
  std::optional<std::string> driveSerial;
  std::string adapterAddress;
  HRESULT result;
  std::string report;  // compact text without the line feed
  int adapterReads;
};

void PrintTo(const ReadDiskSerialCase& c, std::ostream* os) { *os << c.name; }

class ReadDiskSerialTest : public testing::TestWithParam<ReadDiskSerialCase> {};

TEST_P(ReadDiskSerialTest, StoresSerialOrAdapterAddress) {
  FakeDetectionPlatform platform;
  platform.m_driveSerial = GetParam().driveSerial;
  platform.m_adapterAddress = GetParam().adapterAddress;
  Json::Value report(Json::objectValue);
  EXPECT_EQ(ReadDiskSerial(report, platform), GetParam().result);
  std::string text = WriteCompactJson(report);
  text.pop_back();
  EXPECT_EQ(text, GetParam().report);
  EXPECT_EQ(platform.m_adapterAddressReads, GetParam().adapterReads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDiskSerialTest,
    testing::Values(ReadDiskSerialCase{"Serial", "1234567890", "001A2B3C4D5E", S_OK,
                                       R"j({"DiskDriver":{"SerialNumber":"2143658709"}})j", 0},
                    ReadDiskSerialCase{"NoSerialGivesAdapterAddress", "", "001A2B3C4D5E", S_OK,
                                       R"j({"DiskDriver":{"SerialNumber":"001A2B3C4D5E"}})j", 1},
                    ReadDiskSerialCase{"OneCharacterGivesAdapterAddress", "7", "001A2B3C4D5E", S_OK,
                                       R"j({"DiskDriver":{"SerialNumber":"001A2B3C4D5E"}})j", 1},
                    ReadDiskSerialCase{"SpacesGiveAdapterAddress", "        ", "001A2B3C4D5E", S_OK,
                                       R"j({"DiskDriver":{"SerialNumber":"001A2B3C4D5E"}})j", 1},
                    ReadDiskSerialCase{"NeitherGivesEmptyText", "", "", S_OK, R"j({"DiskDriver":{"SerialNumber":""}})j",
                                       1},
                    ReadDiskSerialCase{"NoDriveLeavesReportAlone", std::nullopt, "001A2B3C4D5E", E_FAIL, "{}", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quellor
