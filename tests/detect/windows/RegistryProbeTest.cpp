// The registry probes on keys the test writes below HKEY_CURRENT_USER, then
// on the system's own keys, and the processor count.
#include "detect/windows/CpuProbe.h"
#include "detect/windows/DirectXProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace quellor {
namespace {

constexpr char kTestKey[] = "Software\\QuellorDetectionTest";

class RegistryProbeTest : public testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(m_key);
    RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
  }

  // Stores a text the way setup programs do, with its terminating zero.
  void SetText(const char* name, const std::string& text) {
    ASSERT_EQ(RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  }
  void SetNumber(const char* name, DWORD number) {
    ASSERT_EQ(RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
              ERROR_SUCCESS);
  }

  ProcessorRegistryFacts ReadProcessor() { return ReadProcessorRegistry(HKEY_CURRENT_USER, kTestKey); }

  HKEY m_key = nullptr;
};

TEST_F(RegistryProbeTest, ProcessorNameKeepsLeadingSpacesAndClockIsANumber) {
  SetText("ProcessorNameString", "        Intel(R) Core(TM)2 Duo CPU     E8400  @ 3.00GHz");
  SetNumber("~MHz", 2400);
  const ProcessorRegistryFacts facts = ReadProcessor();
  EXPECT_EQ(facts.Name, "        Intel(R) Core(TM)2 Duo CPU     E8400  @ 3.00GHz");
  EXPECT_EQ(facts.ClockMHz, 2400u);
}

TEST_F(RegistryProbeTest, ClockIsReadWithoutAName) {
  SetNumber("~MHz", 3401);
  const ProcessorRegistryFacts facts = ReadProcessor();
  EXPECT_EQ(facts.Name, std::nullopt);
  EXPECT_EQ(facts.ClockMHz, 3401u);
}

TEST_F(RegistryProbeTest, MissingKeyGivesNothing) {
  const ProcessorRegistryFacts facts =
      ReadProcessorRegistry(HKEY_CURRENT_USER, "Software\\QuellorDetectionTest\\Missing");
  EXPECT_EQ(facts.Name, std::nullopt);
  EXPECT_EQ(facts.ClockMHz, std::nullopt);
  EXPECT_EQ(ReadDirectXVersion(HKEY_CURRENT_USER, "Software\\QuellorDetectionTest\\Missing\\"), std::nullopt);
}

TEST_F(RegistryProbeTest, TextsUpTo1024BytesFitTheBuffer) {
  // 1023 characters and the terminating zero fill the 1024-byte buffer; one
  // more does not fit, and the value counts as unreadable.
  SetText("ProcessorNameString", std::string(1023, 'x'));
  EXPECT_EQ(ReadProcessor().Name, std::string(1023, 'x'));
  SetText("ProcessorNameString", std::string(1024, 'x'));
  EXPECT_EQ(ReadProcessor().Name, std::nullopt);
}

TEST_F(RegistryProbeTest, ValueWithoutBytesIsEmptyText) {
  ASSERT_EQ(RegSetValueExA(m_key, "ProcessorNameString", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(ReadProcessor().Name, "");
}

TEST_F(RegistryProbeTest, ClockThatIsNotA32BitNumberIsNotRead) {
  const ULONGLONG wide = 2400;
  ASSERT_EQ(RegSetValueExA(m_key, "~MHz", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&wide), sizeof wide),
            ERROR_SUCCESS);
  EXPECT_EQ(ReadProcessor().ClockMHz, std::nullopt);
}

TEST_F(RegistryProbeTest, DirectXKeyPathWithTrailingBackslashOpens) {
  HKEY directX = nullptr;
  ASSERT_EQ(RegCreateKeyExA(m_key, "DirectX", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &directX, nullptr),
            ERROR_SUCCESS);
  const char version[] = "4.09.00.0904";
  RegSetValueExA(directX, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
  RegCloseKey(directX);
  EXPECT_EQ(ReadDirectXVersion(HKEY_CURRENT_USER, "Software\\QuellorDetectionTest\\DirectX\\"), "4.09.00.0904");
}

// Every DirectX from 9 on records this version text; Wine does the same.
TEST(RegistryProbeOnThisSystem, DirectXVersion) { EXPECT_EQ(ReadDirectXVersion(), "4.09.00.0904"); }

TEST(RegistryProbeOnThisSystem, ProcessorNameAndClock) {
  const ProcessorRegistryFacts facts = ReadProcessorRegistry();
  ASSERT_TRUE(facts.Name.has_value());
  EXPECT_FALSE(facts.Name->empty());
  ASSERT_TRUE(facts.ClockMHz.has_value());
  EXPECT_GT(*facts.ClockMHz, 0u);
}

TEST(ProcessorCountOnThisSystem, IsTheActiveLogicalProcessorCount) {
  EXPECT_EQ(CountLogicalProcessors(), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
}

}  // namespace
}  // namespace quellor
