// The adapter probe against stand-in adapter lists, and against the system's.
#include "detect/windows/ProbeCallsNative.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace quellor {
namespace {

// What the stand-in GetAdaptersInfo answers: a status and, on success, these
// records; and the buffer size it was offered.
struct FakeAdapterList {
  ULONG status = ERROR_SUCCESS;
  std::vector<IP_ADAPTER_INFO> records;
  ULONG offeredSize = 0;
};

FakeAdapterList* g_list = nullptr;

ULONG WINAPI FakeGetAdaptersInfo(PIP_ADAPTER_INFO buffer, PULONG size) {
  g_list->offeredSize = *size;
  if (g_list->status == ERROR_BUFFER_OVERFLOW) {
    *size = 40000;
    return ERROR_BUFFER_OVERFLOW;
  }
  if (g_list->status != ERROR_SUCCESS) return g_list->status;
  for (size_t i = 0; i < g_list->records.size(); ++i) {
    buffer[i] = g_list->records[i];
    buffer[i].Next = i + 1 < g_list->records.size() ? &buffer[i + 1] : nullptr;
  }
  return ERROR_SUCCESS;
}

IP_ADAPTER_INFO Adapter(std::initializer_list<BYTE> address, UINT length, UINT type) {
  IP_ADAPTER_INFO record{};
  std::copy(address.begin(), address.end(), record.Address);
  record.AddressLength = length;
  record.Type = type;
  return record;
}

class NetProbeTest : public testing::Test {
 protected:
  void SetUp() override { g_list = &m_list; }
  void TearDown() override { g_list = nullptr; }
  std::string Read() { return ReadFirstAdapterAddress(FakeGetAdaptersInfo); }

  FakeAdapterList m_list;
};

TEST_F(NetProbeTest, FirstRecordGivesTwelveCapitalHexDigits) {
  m_list.records = {Adapter({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, 6, MIB_IF_TYPE_ETHERNET),
                    Adapter({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, 6, MIB_IF_TYPE_ETHERNET)};
  EXPECT_EQ(Read(), "001A2B3C4D5E");
  EXPECT_EQ(m_list.offeredSize, 10368u);
}

TEST_F(NetProbeTest, SixBytesWhateverTheRecordSays) {
  // No field but the address counts: not its length, not its type.
  m_list.records = {Adapter({0xF0, 0x0D, 0x00, 0x00, 0x00, 0x01, 0x99, 0x99}, 0, IF_TYPE_IEEE80211)};
  EXPECT_EQ(Read(), "F00D00000001");
}

TEST_F(NetProbeTest, FailuresGiveEmptyText) {
  for (const ULONG status : {ULONG{ERROR_BUFFER_OVERFLOW}, ULONG{ERROR_NO_DATA}, ULONG{ERROR_NOT_SUPPORTED}}) {
    m_list.status = status;
    EXPECT_EQ(Read(), "") << status;
  }
}

// The fixed buffer gives the same first adapter as a buffer of the size the
// system asks for (this machine has far fewer adapters than fit).
TEST(NetProbeOnThisSystem, MatchesTheFirstAdapterOfTheWholeList) {
  ULONG size = 0;
  std::vector<std::string> expected;
  if (GetAdaptersInfo(nullptr, &size) == ERROR_BUFFER_OVERFLOW) {
    std::vector<IP_ADAPTER_INFO> list(size / sizeof(IP_ADAPTER_INFO) + 1);
    ASSERT_EQ(GetAdaptersInfo(list.data(), &size), static_cast<ULONG>(ERROR_SUCCESS));
    char text[13];
    const BYTE* a = list[0].Address;
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    EXPECT_EQ(ReadFirstAdapterAddress(), text);
  } else {
    EXPECT_EQ(ReadFirstAdapterAddress(), "");
  }
}

}  // namespace
}  // namespace quellor
