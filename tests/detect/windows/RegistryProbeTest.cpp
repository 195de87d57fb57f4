// The registry probes on keys the test writes below HKEY_CURRENT_USER, then
// on the system's own keys, and the processor count.
#include "detect/windows/CpuProbe.h"
#include "detect/windows/DirectXProbe.h"
#include "detect/windows/SystemInfoNative.h"
#include "tests/detect/windows/TestSystemNative.h"

#include <gtest/gtest.h>

#include <string>

namespace quellor::test {
namespace {

constexpr char kTestKey[] = "Software\\QuellorDetectionTest";

class RegistryProbeTest : public testing::Test {
 protected:
  void SetUp() override {
    DeleteTestKey(kTestKey);
    ASSERT_TRUE(CreateTestKey(kTestKey));
  }
  void TearDown() override { DeleteTestKey(kTestKey); }

  // Stores a text the way setup programs do, with its terminating zero.
  void SetText(const char* name, const std::string& text) { ASSERT_TRUE(SetTestText(kTestKey, name, text)); }
  void SetNumber(const char* name, std::uint32_t number) { ASSERT_TRUE(SetTestNumber(kTestKey, name, number)); }

  ProcessorRegistryFacts ReadProcessor() { return ReadProcessorRegistry(RegistryRoot::CurrentUser, kTestKey); }
};

TEST_F(RegistryProbeTest, ProcessorNameKeepsLeadingSpacesAndClockIsANumber) {
  SetText("ProcessorNameString", "        Intel(R) Core(TM)2 Duo CPU     E8400  @ 3.00GHz");
  SetNumber("~MHz", 2400);
  const ProcessorRegistryFacts facts = ReadProcessor();
  EXPECT_EQ(facts.name, "        Intel(R) Core(TM)2 Duo CPU     E8400  @ 3.00GHz");
  EXPECT_EQ(facts.clockMHz, 2400u);
}

TEST_F(RegistryProbeTest, ClockIsReadWithoutAName) {
  SetNumber("~MHz", 3401);
  const ProcessorRegistryFacts facts = ReadProcessor();
  EXPECT_EQ(facts.name, std::nullopt);
  EXPECT_EQ(facts.clockMHz, 3401u);
}

TEST_F(RegistryProbeTest, MissingKeyGivesNothing) {
  const ProcessorRegistryFacts facts =
      ReadProcessorRegistry(RegistryRoot::CurrentUser, "Software\\QuellorDetectionTest\\Missing");
  EXPECT_EQ(facts.name, std::nullopt);
  EXPECT_EQ(facts.clockMHz, std::nullopt);
  EXPECT_EQ(ReadDirectXVersion(RegistryRoot::CurrentUser, "Software\\QuellorDetectionTest\\Missing\\"), std::nullopt);
}

TEST_F(RegistryProbeTest, TextsUpTo1024BytesFitTheBuffer) {
  // 1023 characters and the terminating zero fill the 1024-byte buffer; one
  // more does not fit, and the value counts as unreadable.
  SetText("ProcessorNameString", std::string(1023, 'x'));
  EXPECT_EQ(ReadProcessor().name, std::string(1023, 'x'));
  SetText("ProcessorNameString", std::string(1024, 'x'));
  EXPECT_EQ(ReadProcessor().name, std::nullopt);
}

TEST_F(RegistryProbeTest, ValueWithoutBytesIsEmptyText) {
  ASSERT_TRUE(SetTestEmptyValue(kTestKey, "ProcessorNameString"));
  EXPECT_EQ(ReadProcessor().name, "");
}

TEST_F(RegistryProbeTest, ClockThatIsNotA32BitNumberIsNotRead) {
  ASSERT_TRUE(SetTestQword(kTestKey, "~MHz", 2400));
  EXPECT_EQ(ReadProcessor().clockMHz, std::nullopt);
}

TEST_F(RegistryProbeTest, DirectXKeyPathWithTrailingBackslashOpens) {
  ASSERT_TRUE(SetTestText("Software\\QuellorDetectionTest\\DirectX", "Version", "4.09.00.0904"));
  EXPECT_EQ(ReadDirectXVersion(RegistryRoot::CurrentUser, "Software\\QuellorDetectionTest\\DirectX\\"), "4.09.00.0904");
}

// Every DirectX from 9 on records this version text; Wine does the same.
TEST(RegistryProbeOnThisSystem, DirectXVersion) { EXPECT_EQ(ReadDirectXVersion(), "4.09.00.0904"); }

TEST(RegistryProbeOnThisSystem, ProcessorNameAndClock) {
  const ProcessorRegistryFacts facts = ReadProcessorRegistry();
  ASSERT_TRUE(facts.name.has_value());
  EXPECT_FALSE(facts.name->empty());
  ASSERT_TRUE(facts.clockMHz.has_value());
  EXPECT_GT(*facts.clockMHz, 0u);
}

TEST(ProcessorCountOnThisSystem, IsTheActiveLogicalProcessorCount) {
  EXPECT_EQ(CountLogicalProcessors(), ActiveProcessorCount());
}

}  // namespace
}  // namespace quellor::test
