// The four queries of a detection run against the system's WMI (Wine's has
// all four classes), and the ways the connection fails.
#include "detect/windows/WmiQueryService.h"

#include "detect/WmiQueryRunner.h"
#include "submit/CompactJsonWriter.h"
#include "tests/detect/windows/TestSystemNative.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellor::test {
namespace {

bool IsDecimalText(const Json::Value& value) {
  if (!value.isString() || value.asString().empty()) return false;
  for (const char c : value.asString()) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

class WmiQueryServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    m_service = ConnectWmi(kHardwareNamespace, &m_notes);
    ASSERT_NE(m_service, nullptr) << (m_notes.empty() ? "" : m_notes[0]);
  }

  HRESULT Run(const char* className, const std::vector<std::string>& properties) {
    return RunWmiQuery(*m_service, m_report, m_summary, className, properties);
  }

  std::vector<std::string> m_notes;
  std::unique_ptr<IQueryService> m_service;
  Json::Value m_report{Json::objectValue};
  HardwareSummary m_summary;
};

TEST_F(WmiQueryServiceTest, OperatingSystemInTwoQueries) {
  EXPECT_EQ(Run("Win32_OperatingSystem", {"Caption"}), S_OK);
  EXPECT_EQ(Run("Win32_OperatingSystem", {"OSArchitecture"}), S_OK);
  const Json::Value& systems = m_report["Win32_OperatingSystem"];
  ASSERT_EQ(systems.size(), 1u);
  ASSERT_TRUE(systems[0]["Caption"].isString());
  EXPECT_TRUE(systems[0]["Caption"].asString().starts_with("Microsoft Windows"));
  // This test program is a 64-bit one, so its system is too.
  EXPECT_EQ(systems[0]["OSArchitecture"], "64-bit");
  EXPECT_EQ(m_summary.OsName, systems[0]["Caption"].asString());
}

TEST_F(WmiQueryServiceTest, VideoControllersComeWithTheirTypes) {
  EXPECT_EQ(Run("Win32_VideoController", {"Caption", "AdapterRAM", "VideoMemoryType"}), S_OK);
  const Json::Value& adapters = m_report["Win32_VideoController"];
  ASSERT_GE(adapters.size(), 1u);
  for (const Json::Value& adapter : adapters) {
    EXPECT_TRUE(adapter["Caption"].isString());
    // VT_I4, so signed, whatever the adapter's size.
    EXPECT_EQ(adapter["AdapterRAM"].type(), Json::intValue);
    EXPECT_EQ(adapter["VideoMemoryType"].type(), Json::intValue);
  }
  EXPECT_EQ(m_summary.GpuName, adapters[adapters.size() - 1]["Caption"].asString());
}

TEST_F(WmiQueryServiceTest, MemoryCapacitiesAreDecimalTextAndAddUp) {
  EXPECT_EQ(Run("Win32_PhysicalMemory", {"Tag", "Capacity"}), S_OK);
  const Json::Value& modules = m_report["Win32_PhysicalMemory"];
  ASSERT_GE(modules.size(), 1u);
  std::int64_t total = 0;
  for (const Json::Value& module : modules) {
    // A 64-bit number, which WMI delivers as text.
    ASSERT_TRUE(IsDecimalText(module["Capacity"])) << module.toStyledString();
    total += std::stoll(module["Capacity"].asString());
    // Wine's class has no Tag; where there is one it is text.
    if (module.isMember("Tag")) {
      EXPECT_TRUE(module["Tag"].isString());
    }
  }
  EXPECT_EQ(m_summary.MemoryTotal, total);
  EXPECT_GT(total, 0);
}

TEST(WmiQueryText, JoinsPropertiesWithCommaAndSpace) {
  EXPECT_EQ(BuildWmiQueryText("Win32_OperatingSystem", {"Caption"}), "SELECT Caption FROM Win32_OperatingSystem");
  EXPECT_EQ(BuildWmiQueryText("Win32_VideoController", {"Caption", "AdapterRAM", "VideoMemoryType"}),
            "SELECT Caption, AdapterRAM, VideoMemoryType FROM Win32_VideoController");
  EXPECT_EQ(BuildWmiQueryText("Win32_PhysicalMemory", {"Tag", "Capacity"}),
            "SELECT Tag, Capacity FROM Win32_PhysicalMemory");
}

TEST_F(WmiQueryServiceTest, QueryThatWmiRejectsMakesTheMemberNull) {
  // "SELECT Caption, FROM ..." is no WQL; WMI refuses it at ExecQuery.
  EXPECT_EQ(Run("Win32_OperatingSystem", {"Caption"}), S_OK);
  EXPECT_EQ(Run("Win32_OperatingSystem", {"Caption,"}), WBEM_E_INVALID_QUERY);
  EXPECT_TRUE(m_report["Win32_OperatingSystem"].isNull());
  EXPECT_TRUE(m_report.isMember("Win32_OperatingSystem"));
  EXPECT_FALSE(m_summary.OsName.empty()) << "the summary keeps the caption";
}

TEST_F(WmiQueryServiceTest, ReleasingTheServiceUninitializesCom) {
  EXPECT_FALSE(ComIsUninitialized());
  m_service.reset();
  EXPECT_TRUE(ComIsUninitialized());
}

TEST(WmiConnection, UnknownNamespaceFailsAndLeavesComUninitialized) {
  std::vector<std::string> notes;
  EXPECT_EQ(ConnectWmi(L"ROOT\\QuellorNoSuchNamespace", &notes), nullptr);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].starts_with("detection: IWbemLocator::ConnectServer failed (0x8004")) << notes[0];
  EXPECT_TRUE(ComIsUninitialized());
}

TEST(WmiConnection, ThreadThatIsAlreadyASingleThreadedApartmentCannotConnect) {
  ASSERT_TRUE(EnterSingleThreadedApartment());
  std::vector<std::string> notes;
  EXPECT_EQ(ConnectWmi(kHardwareNamespace, &notes), nullptr);
  EXPECT_EQ(notes, std::vector<std::string>{"detection: CoInitializeEx failed (0x80010106)"});
  UninitializeCom();
  EXPECT_TRUE(ComIsUninitialized());
}

TEST(WmiConnection, ConnectsAgainAfterARun) {
  // The process's COM security is set by the first connection; later ones
  // go on with it.
  for (int run = 0; run < 2; ++run) {
    std::unique_ptr<IQueryService> service = ConnectWmi();
    EXPECT_NE(service, nullptr) << "run " << run;
  }
  EXPECT_TRUE(ComIsUninitialized());
}

// The plain values of WmiVariantNativeTest.cpp on into the report, by the
// runner's table.
TEST(WmiValueToReport, FollowsTheTable) {
  const auto value = [](WmiValue::Kind kind, std::uint16_t type, std::int64_t integer, std::string text) {
    WmiValue raw;
    raw.kind = kind;
    raw.type = type;
    raw.integer = integer;
    raw.real = 1.5;
    raw.text = std::move(text);
    return raw;
  };
  using Kind = WmiValue::Kind;
  const struct {
    WmiValue raw;
    const char* report;
  } rows[] = {
      {value(Kind::Null, 1, 0, ""), "0"},
      {value(Kind::Integer, 3, -1, ""), "-1"},
      {value(Kind::Integer, 19, 4294967295, ""), "4294967295"},
      {value(Kind::Integer, 20, 0x180000005LL, ""), "-2147483643"},
      {value(Kind::Integer, 11, -1, ""), "\"Unknown DataType: 11\""},
      {value(Kind::Integer, 21, 8589934592LL, ""), "\"Unknown DataType: 21\""},
      {value(Kind::Real, 5, 0, ""), "\"Unknown DataType: 5\""},
      {value(Kind::Text, 8, 0, "Microsoft Windows 7 Professional "), "\"Microsoft Windows 7 Professional \""},
      {value(Kind::Other, 8200, 0, ""), "\"Unknown DataType: 8200\""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(WriteCompactJson(ConvertVariant(VariantFromWmi(row.raw))), std::string(row.report) + "\n") << row.report;
  }
}

// The summary lines are UTF-8 whatever the ANSI code page: a Chinese
// Windows (code page 936) names itself in GBK, which the report keeps and
// the summary converts.
TEST(WmiSummaryText, IsUtf8FromTheCodePage) {
  const std::string gbk = "Microsoft Windows 10 \xD7\xA8\xD2\xB5\xB0\xE6";
  const std::string utf8 = "Microsoft Windows 10 \xE4\xB8\x93\xE4\xB8\x9A\xE7\x89\x88";
  EXPECT_EQ(Utf8FromCodePage(gbk, 936), utf8);
  std::unique_ptr<IQueryService> service = ConnectWmi(kHardwareNamespace, nullptr, 936);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->SummaryText(gbk), utf8);
  EXPECT_EQ(service->SummaryText("Microsoft Windows 10 Pro"), "Microsoft Windows 10 Pro");
}

}  // namespace
}  // namespace quellor::test
