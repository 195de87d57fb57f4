#include "detect/WmiQueryRunner.h"

#include "detect/CapacityText.h"

#include "submit/CompactJsonWriter.h"
#include "tests/detect/FakeQueryService.h"

#include <gtest/gtest.h>

namespace quellor {
namespace {

using testing_support::FakeInstance;
using testing_support::FakeQueryService;

std::string Text(const Json::Value& value) {
  std::string text = WriteCompactJson(value);
  text.pop_back();  // the final line feed
  return text;
}

// ---- Conversion table ----

struct ConversionCase {
  const char* name;
  Variant value;
  Json::ValueType type;
  std::string text;  // the value as the compact writer writes it
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class ConvertVariantTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertVariantTest, GivesTypeAndText) {
  const Json::Value converted = ConvertVariant(GetParam().value);
  EXPECT_EQ(converted.type(), GetParam().type);
  EXPECT_EQ(Text(converted), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertVariantTest,
    testing::Values(
        ConversionCase{"NullIsIntegerZero", Variant::Null(), Json::intValue, "0"},
        ConversionCase{"I1", Variant::Integer(VT_I1, -1), Json::intValue, "-1"},
        ConversionCase{"I1LowByteOnly", Variant::Integer(VT_I1, 0x1FF), Json::intValue, "-1"},
        ConversionCase{"I2", Variant::Integer(VT_I2, -32768), Json::intValue, "-32768"},
        ConversionCase{"I4", Variant::Integer(VT_I4, 2147483647), Json::intValue, "2147483647"},
        ConversionCase{"I4AllOnesIsMinusOne", Variant::Integer(VT_I4, 4294967295LL), Json::intValue, "-1"},
        ConversionCase{"Bstr", Variant::Text("Microsoft Windows 7 旗舰版 "), Json::stringValue,
                       "\"Microsoft Windows 7 旗舰版 \""},
        ConversionCase{"BstrEndsAtZero", Variant::Text(std::string("abc\0def", 7)), Json::stringValue, "\"abc\""},
        ConversionCase{"BstrEmpty", Variant::Text(""), Json::stringValue, "\"\""},
        ConversionCase{"UI1", Variant::Integer(VT_UI1, 255), Json::uintValue, "255"},
        ConversionCase{"UI2", Variant::Integer(VT_UI2, 65535), Json::uintValue, "65535"},
        ConversionCase{"UI4", Variant::Integer(VT_UI4, 4294967295LL), Json::uintValue, "4294967295"},
        ConversionCase{"I8KeepsLow32Bits", Variant::Integer(VT_I8, 0x100000005LL), Json::intValue, "5"},
        ConversionCase{"I8Low32BitsSigned", Variant::Integer(VT_I8, 4294967296LL * 3 + 0x80000000LL), Json::intValue,
                       "-2147483648"},
        ConversionCase{"I8MinusOne", Variant::Integer(VT_I8, -1), Json::intValue, "-1"},
        ConversionCase{"Empty", Variant(), Json::stringValue, "\"Unknown DataType: 0\""},
        ConversionCase{"R4", Variant::Real(VT_R4, 1.5), Json::stringValue, "\"Unknown DataType: 4\""},
        ConversionCase{"R8", Variant::Real(VT_R8, 1.5), Json::stringValue, "\"Unknown DataType: 5\""},
        ConversionCase{"Bool", Variant::Integer(VT_BOOL, -1), Json::stringValue, "\"Unknown DataType: 11\""},
        ConversionCase{"UI8", Variant::Integer(VT_UI8, 8589934592LL), Json::stringValue, "\"Unknown DataType: 21\""},
        ConversionCase{"Date", Variant::OfType(VT_DATE), Json::stringValue, "\"Unknown DataType: 7\""},
        ConversionCase{"ArrayOfBstr", Variant::OfType(VT_ARRAY | VT_BSTR), Json::stringValue,
                       "\"Unknown DataType: 8200\""},
        ConversionCase{"ArrayOfUI2", Variant::OfType(VT_ARRAY | VT_UI2), Json::stringValue,
                       "\"Unknown DataType: 8210\""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- "%I64d" reading of capacities ----

TEST(ParseCapacity, ReadsLikeScanfI64d) {
  const std::vector<std::pair<std::string, std::int64_t>> rows = {
      {"4294967296", 4294967296LL},
      {"  \t8589934592", 8589934592LL},
      {"+17", 17},
      {"-5", -5},
      {"123abc", 123},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"9223372036854775807", 9223372036854775807LL},
      // Beyond the range: the limit, never a wrapped number.
      {"9223372036854775808", 9223372036854775807LL},
      {"18446744073709551616", 9223372036854775807LL},
      {"99999999999999999999999", 9223372036854775807LL},
      {"-9223372036854775808", INT64_MIN},
      {"-9223372036854775809", INT64_MIN},
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(ParseCapacity(text), expected) << text;
}

// ---- Storage and summary ----

class RunWmiQueryTest : public testing::Test {
 protected:
  HRESULT Run(const std::string& className, const std::vector<std::string>& properties) {
    return RunWmiQuery(m_service, m_report, m_summary, className, properties);
  }

  FakeQueryService m_service;
  Json::Value m_report{Json::objectValue};
  HardwareSummary m_summary;
};

TEST_F(RunWmiQueryTest, StoresAdaptersInEnumerationOrderAndKeepsLastCaption) {
  m_service.SetInstances("Win32_VideoController", {{{"Caption", Variant::Text("A")},
                                                    {"AdapterRAM", Variant::Integer(VT_I4, 4294967295LL)},
                                                    {"VideoMemoryType", Variant::Integer(VT_I4, 2)}},
                                                   {{"Caption", Variant::Text("B")},
                                                    {"AdapterRAM", Variant::Integer(VT_I4, 536870912)},
                                                    {"VideoMemoryType", Variant::Null()}},
                                                   {{"Caption", Variant::Text("C")},
                                                    {"AdapterRAM", Variant::Integer(VT_UI4, 4294967295LL)},
                                                    {"VideoMemoryType", Variant::Integer(VT_I4, 2)}}});
  EXPECT_EQ(Run("Win32_VideoController", {"Caption", "AdapterRAM", "VideoMemoryType"}), S_OK);
  EXPECT_EQ(Text(m_report), R"j({"Win32_VideoController":[)j"
                            R"j({"AdapterRAM":-1,"Caption":"A","VideoMemoryType":2},)j"
                            R"j({"AdapterRAM":536870912,"Caption":"B","VideoMemoryType":0},)j"
                            R"j({"AdapterRAM":4294967295,"Caption":"C","VideoMemoryType":2}]})j");
  EXPECT_EQ(m_summary.GpuName, "C");
  EXPECT_EQ(m_summary.OsName, "");
  EXPECT_EQ(m_service.Queries, (std::vector<testing_support::FakeQuery>{
                                   {"Win32_VideoController", {"Caption", "AdapterRAM", "VideoMemoryType"}}}));
}

TEST_F(RunWmiQueryTest, OperatingSystemCaptionSetsOsNameOnly) {
  m_service.SetInstances("Win32_OperatingSystem",
                         {{{"Caption", Variant::Text("Debian")}, {"OSArchitecture", Variant::Text("64-bit")}}});
  Run("Win32_OperatingSystem", {"Caption"});
  Run("Win32_OperatingSystem", {"OSArchitecture"});
  EXPECT_EQ(Text(m_report), R"j({"Win32_OperatingSystem":[{"Caption":"Debian","OSArchitecture":"64-bit"}]})j");
  EXPECT_EQ(m_summary.OsName, "Debian");
  EXPECT_EQ(m_summary.GpuName, "");
}

TEST_F(RunWmiQueryTest, CapacitiesAddUpBeyond32Bits) {
  m_service.SetInstances("Win32_PhysicalMemory",
                         {{{"Tag", Variant::Text("Physical Memory 0")}, {"Capacity", Variant::Text("4294967296")}},
                          {{"Tag", Variant::Text("Physical Memory 1")}, {"Capacity", Variant::Text("4294967296")}},
                          // Not text: stored as 0, adds nothing.
                          {{"Tag", Variant::Text("Physical Memory 2")}, {"Capacity", Variant::Null()}},
                          // Not a number: adds 0.
                          {{"Capacity", Variant::Text("unknown")}}});
  m_summary.MemoryTotal = 0;
  Run("Win32_PhysicalMemory", {"Tag", "Capacity"});
  EXPECT_EQ(m_summary.MemoryTotal, 8589934592LL);
  EXPECT_EQ(Text(m_report["Win32_PhysicalMemory"][2]), R"j({"Capacity":0,"Tag":"Physical Memory 2"})j");
  EXPECT_EQ(m_report["Win32_PhysicalMemory"].size(), 4u);
}

TEST_F(RunWmiQueryTest, CapacitiesBeyondTheRangeStayAtItsLimit) {
  // Two modules of 2^63 bytes wrapped to a negative total ("-8796093022208M").
  m_service.SetInstances("Win32_PhysicalMemory", {{{"Capacity", Variant::Text("9223372036854775808")}},
                                                  {{"Capacity", Variant::Text("9223372036854775808")}},
                                                  {{"Capacity", Variant::Text("4294967296")}}});
  Run("Win32_PhysicalMemory", {"Capacity"});
  EXPECT_EQ(m_summary.MemoryTotal, INT64_MAX);
  EXPECT_EQ(FormatMemoryText(m_summary.MemoryTotal), "8589934591G");
}

TEST_F(RunWmiQueryTest, SummaryRulesCompareNamesExactly) {
  // Wrong case of the class, another class, and a caption that is not text.
  m_service.SetInstances("win32_videocontroller", {{{"Caption", Variant::Text("lower")}}});
  m_service.SetInstances("Win32_Processor", {{{"Caption", Variant::Text("cpu")}}});
  m_service.SetInstances("Win32_VideoController", {{{"Caption", Variant::Integer(VT_I4, 7)}}});
  m_service.SetInstances("Win32_PhysicalMemory", {{{"capacity", Variant::Text("1024")}}});
  Run("win32_videocontroller", {"Caption"});
  Run("Win32_Processor", {"Caption"});
  Run("Win32_VideoController", {"Caption"});
  Run("Win32_PhysicalMemory", {"capacity"});
  EXPECT_EQ(m_summary.GpuName, "");
  EXPECT_EQ(m_summary.OsName, "");
  EXPECT_EQ(m_summary.MemoryTotal, 0);
  EXPECT_EQ(Text(m_report["Win32_VideoController"]), R"j([{"Caption":7}])j");
}

// ---- Failures ----

TEST_F(RunWmiQueryTest, QueryWithoutInstancesLeavesClassAbsent) {
  EXPECT_EQ(Run("Win32_PhysicalMemory", {"Tag", "Capacity"}), S_OK);
  EXPECT_FALSE(m_report.isMember("Win32_PhysicalMemory"));
  EXPECT_EQ(m_summary.MemoryTotal, 0);
}

TEST_F(RunWmiQueryTest, FailingQuerySetsClassNullReplacingEarlierSuccess) {
  m_service.SetInstances("Win32_OperatingSystem", {{{"Caption", Variant::Text("Debian")}}});
  m_service.FailClass("Win32_OperatingSystem", WBEM_E_INVALID_QUERY, /*succeedFirst=*/1);
  EXPECT_EQ(Run("Win32_OperatingSystem", {"Caption"}), S_OK);
  EXPECT_EQ(Run("Win32_OperatingSystem", {"OSArchitecture"}), WBEM_E_INVALID_QUERY);
  EXPECT_EQ(Text(m_report), R"j({"Win32_OperatingSystem":null})j");
  EXPECT_EQ(m_summary.OsName, "Debian");
}

TEST_F(RunWmiQueryTest, FailingQueryOnFreshClassStoresNull) {
  m_service.FailClass("Win32_VideoController", E_FAIL);
  EXPECT_EQ(Run("Win32_VideoController", {"Caption"}), E_FAIL);
  EXPECT_EQ(Text(m_report), R"j({"Win32_VideoController":null})j");
}

TEST_F(RunWmiQueryTest, FailingPropertyIsSkippedOthersStay) {
  m_service.SetInstances("Win32_VideoController", {{{"Caption", std::nullopt},
                                                    {"AdapterRAM", Variant::Integer(VT_I4, 1024)},
                                                    {"VideoMemoryType", Variant::Integer(VT_I4, 2)}},
                                                   {{"Caption", Variant::Text("B")}}});
  Run("Win32_VideoController", {"Caption", "AdapterRAM", "VideoMemoryType"});
  EXPECT_EQ(Text(m_report), R"j({"Win32_VideoController":[{"AdapterRAM":1024,"VideoMemoryType":2},{"Caption":"B"}]})j");
}

TEST_F(RunWmiQueryTest, UnreadableInstanceStillAdvancesCounter) {
  m_service.SetInstances(
      "Win32_PhysicalMemory",
      {{{"Tag", std::nullopt}, {"Capacity", std::nullopt}}, {}, {{"Tag", Variant::Text("Physical Memory 2")}}});
  Run("Win32_PhysicalMemory", {"Tag", "Capacity"});
  EXPECT_EQ(Text(m_report), R"j({"Win32_PhysicalMemory":[null,null,{"Tag":"Physical Memory 2"}]})j");
}

TEST_F(RunWmiQueryTest, OnlyUnreadableInstancesLeaveClassAbsent) {
  m_service.SetInstances("Win32_OperatingSystem", {{{"Caption", std::nullopt}}});
  EXPECT_EQ(Run("Win32_OperatingSystem", {"Caption"}), S_OK);
  EXPECT_EQ(Text(m_report), "{}");
}

}  // namespace
}  // namespace quellor
