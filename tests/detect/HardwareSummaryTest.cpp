#include "detect/HardwareSummary.h"

#include <gtest/gtest.h>

namespace quellor {
namespace {

TEST(FormatMemoryText, WholeGibibytesOrMebibytes) {
  const std::vector<std::pair<std::int64_t, std::string>> rows = {
      {0, "0M"},
      {1048575, "0M"},
      {1048576, "1M"},
      {536870912, "512M"},
      {1073741823, "1023M"},
      {1073741824, "1G"},
      {3758096384LL, "3G"},  // 3.5 GiB
      {8589934592LL, "8G"},
      {12884901888LL, "12G"},
      {3298534883328LL, "3072G"},
  };
  for (const auto& [total, text] : rows) EXPECT_EQ(FormatMemoryText(total), text) << total;
}

}  // namespace
}  // namespace quellor
