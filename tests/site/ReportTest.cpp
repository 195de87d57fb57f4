/*
 * Checks how a parsed hardware report becomes typed columns and stored text. ParseCapacity is
 * tried alone, ExtractColumns on small reports built in place, and StoredReportText together with
 * DiskSerial on a report holding personal data. The recurring rule is that a value missing or of
 * the wrong type leaves its column empty instead of failing the report.
 */
#include "site/Report.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include "detect/CapacityText.h"

namespace quellor::site {
namespace {

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value; the text
// is printed when it does not parse.
Json::Value Parse(const std::string& text) {
  Json::Value value;
  EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
  return value;
}

// The rules are those of strtoll in base 10: skip leading white space, take a sign, stop at the
// first non-digit, give 0 when there are no digits, and clamp to the 64-bit limits. So 12abc gives
// 12, and twenty nines give INT64_MAX.
TEST(ReportTest, ReadsCapacitiesAsTheToolDoes) {
  const std::pair<std::string, std::int64_t> cases[] = {{"8589934592", 8589934592},
                                                        {" \t+42", 42},
                                                        {"-7", -7},
                                                        {"12abc", 12},
                                                        {"abc", 0},
                                                        {"", 0},
                                                        {"9223372036854775807", INT64_MAX},
                                                        {"99999999999999999999", INT64_MAX},
                                                        {"-9223372036854775808", INT64_MIN},
                                                        {"-99999999999999999999", INT64_MIN}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseCapacity(text), value) << text;
}

TEST(ReportTest, KeepsTheAdaptersEdgeValuesAsSent) {
  // AdapterRAM of 0 (unknown), 2 GiB and more written negative, and the
  // "4 GB or more" cap of -1048576; eight adapters, eight modules.
  std::string adapters, modules;
  // 4293918720 is 4294967296 - 1048576, the same 32 bits as -1048576 read unsigned. Both forms
  // must come through unchanged, which needs a signed 64-bit column.
  const std::int64_t rams[] = {0, -2147483648LL, -1048576, 4293918720LL, 1, 2, 3, 4};
  for (int i = 0; i < 8; ++i) {
    // The comma goes before each element but the first, since a trailing one would not be valid
    // JSON.
    adapters += std::string(i ? "," : "") + "{\"AdapterRAM\":" + std::to_string(rams[i]) + ",\"Caption\":\"GPU " +
                std::to_string(i) + "\",\"VideoMemoryType\":" + std::to_string(i) + "}";
    modules += std::string(i ? "," : "") + "{\"Capacity\":\"4294967296\",\"Tag\":\"M" + std::to_string(i) + "\"}";
  }
  const ReportColumns columns = ExtractColumns(
      Parse("{\"Win32_VideoController\":[" + adapters + "],\"Win32_PhysicalMemory\":[" + modules + "]}"));
  ASSERT_EQ(columns.adapters.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(columns.adapters[i].adapterRam, rams[i]);
    EXPECT_EQ(columns.adapters[i].caption, "GPU " + std::to_string(i));
    EXPECT_EQ(columns.adapters[i].videoMemoryType, i);
  }
  EXPECT_EQ(columns.memoryModules, 8);
  // Capacities arrive as strings and are summed as 64-bit numbers: eight times 4 GiB is
  // 34359738368, far beyond 32 bits.
  EXPECT_EQ(columns.memoryTotal, 8 * 4294967296LL);
}

// An absent module list gives an empty count, not 0. The clock is a string here, so it is left
// out, while the number in core is kept. An adapter with no usable member still takes its row.
TEST(ReportTest, LeavesOutWhatIsMissingOrOfAnotherType) {
  const ReportColumns columns =
      ExtractColumns(Parse("{\"Win32_OperatingSystem\":null,\"Win32_VideoController\":[{\"AdapterRAM\":\"x\"}],"
                           "\"cpu\":{\"core\":1,\"clock\":\"3600\",\"name\":5}}"));
  EXPECT_FALSE(columns.osCaption);
  EXPECT_FALSE(columns.memoryModules);
  EXPECT_FALSE(columns.cpuClockMhz);
  EXPECT_FALSE(columns.cpuName);
  EXPECT_EQ(columns.logicalProcessors, 1);
  ASSERT_EQ(columns.adapters.size(), 1u);
  EXPECT_FALSE(columns.adapters[0].adapterRam);
  EXPECT_FALSE(columns.adapters[0].caption);
}

// The third entry has a number for its caption and is passed over, so B wins. The architecture
// stays empty because B has none: it must not be borrowed from another entry.
TEST(ReportTest, TakesTheLastOperatingSystemWithACaption) {
  const ReportColumns columns = ExtractColumns(
      Parse("{\"Win32_OperatingSystem\":[{\"Caption\":\"A\",\"OSArchitecture\":\"32\"},{\"Caption\":\"B\"},"
            "{\"Caption\":7,\"OSArchitecture\":\"64\"}]}"));
  EXPECT_EQ(columns.osCaption, "B");
  EXPECT_FALSE(columns.osArchitecture);
}

// PlayerInfo goes as a whole, but DiskDriver stays as an empty object. Bytes above 127 are written
// raw and the text ends in a line feed. DiskSerial reads the report itself, which still has the
// serial.
TEST(ReportTest, StoredTextDropsThePlayerAndTheSerialOnly) {
  const Json::Value report = Parse(
      "{\"DiskDriver\":{\"SerialNumber\":\"S1\"},\"PlayerInfo\":{\"Email\":\"a@b.cn\",\"PhoneNumber\":\"1\"},"
      "\"cpu\":{\"name\":\"\xd6\xd0\"}}");
  EXPECT_EQ(StoredReportText(report), "{\"DiskDriver\":{},\"cpu\":{\"name\":\"\xd6\xd0\"}}\n");
  EXPECT_EQ(DiskSerial(report), "S1");
}

}  // namespace
}  // namespace quellor::site
