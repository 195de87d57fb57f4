#include "submit/Md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quellor {
namespace {

std::string HexOf(std::string_view message) {
  Md5Context context;
  Md5Init(context);
  Md5Update(context, message.data(), message.size());
  return DigestToHex(Md5Final(context));
}

// Feeds the message in pieces cut at the given offsets.
std::string HexOfPieces(std::string_view message, const std::vector<std::size_t>& cuts) {
  Md5Context context;
  Md5Init(context);
  std::size_t start = 0;
  for (const std::size_t cut : cuts) {
    Md5Update(context, message.data() + start, cut - start);
    start = cut;
  }
  Md5Update(context, message.data() + start, message.size() - start);
  return DigestToHex(Md5Final(context));
}

struct KnownAnswer {
  std::string message;
  const char* hex;
};

void PrintTo(const KnownAnswer& c, std::ostream* os) { *os << c.message.size() << "-byte message, " << c.hex; }

class Md5KnownAnswerTest : public testing::TestWithParam<KnownAnswer> {};

TEST_P(Md5KnownAnswerTest, GivesThePublishedDigest) { EXPECT_EQ(HexOf(GetParam().message), GetParam().hex); }

// RFC 1321, appendix A.5, then lengths around the padding boundary (the
// length fits after 55 bytes; 56 to 64 bytes need a second block for it).
INSTANTIATE_TEST_SUITE_P(Rfc1321AndBlockEdges, Md5KnownAnswerTest,
                         testing::Values(KnownAnswer{"", "d41d8cd98f00b204e9800998ecf8427e"},
                                         KnownAnswer{"a", "0cc175b9c0f1b6a831c399e269772661"},
                                         KnownAnswer{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                                         KnownAnswer{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                                         KnownAnswer{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                                         KnownAnswer{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                                                     "d174ab98d277d9f5a5611c2c9f419d9f"},
                                         KnownAnswer{"1234567890123456789012345678901234567890"
                                                     "1234567890123456789012345678901234567890",
                                                     "57edf4a22be3c955ac49da2e2107b67a"},
                                         KnownAnswer{std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
                                         KnownAnswer{std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
                                         KnownAnswer{std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
                                         KnownAnswer{std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
                                         KnownAnswer{std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
                                         KnownAnswer{std::string(1000, 'a'), "cabe45dcc9ae5b66ba86600cca6b8ba8"}));

// A message with every byte value, long enough for several whole blocks.
std::string MixedMessage() {
  std::string message;
  for (int i = 0; i < 300; ++i) message.push_back(static_cast<char>((i * 7 + 3) & 0xFF));
  return message;
}

TEST(Md5, SplitFeedsEqualOneFeed) {
  const std::string message = MixedMessage();
  const std::string whole = HexOf(message);
  // Cuts at 55, 56, 63, 64 and 65 bytes into the first and second block,
  // single bytes around a boundary, and a cut that leaves several whole blocks.
  const std::vector<std::vector<std::size_t>> cutSets = {
      {55},
      {56},
      {63},
      {64},
      {65},
      {64 + 55},
      {64 + 56},
      {64 + 63},
      {64 + 64},
      {64 + 65},
      {55, 56, 63, 64, 65, 128},
      {1, 2, 3, 200},
      {10, 270},
      {0, 0, 300},
  };
  for (const auto& cuts : cutSets) {
    EXPECT_EQ(HexOfPieces(message, cuts), whole) << "first cut at " << cuts.front();
  }
}

TEST(Md5, ByteByByteEqualsOneFeed) {
  const std::string message = MixedMessage();
  std::vector<std::size_t> cuts;
  for (std::size_t i = 1; i < message.size(); ++i) cuts.push_back(i);
  EXPECT_EQ(HexOfPieces(message, cuts), HexOf(message));
}

TEST(Md5, HighBytesAreUnsigned) {
  // "\xff\xfe\x80" is easy to get wrong with signed char arithmetic.
  EXPECT_EQ(HexOf("\xff\xfe\x80"), "45a6eeda47eb0845d0095f2f0576e2f7");
}

TEST(Md5, ZeroLengthUpdateChangesNothing) {
  Md5Context context;
  Md5Init(context);
  Md5Update(context, "ab", 2);
  Md5Update(context, nullptr, 0);
  Md5Update(context, "c", 1);
  EXPECT_EQ(DigestToHex(Md5Final(context)), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, BitCountCarriesIntoTheHighWord) {
  Md5Context context;
  Md5Init(context);
  std::memset(context.buffer, 0, sizeof context.buffer);
  context.bitCount[0] = 0xFFFFFFF8u;  // one byte short of a carry
  Md5Update(context, "xy", 2);
  EXPECT_EQ(context.bitCount[0], 8u);
  EXPECT_EQ(context.bitCount[1], 1u);
}

TEST(DigestToHex, KeepsLeadingZerosAndUsesLowerCase) {
  const Md5Digest digest = {0x00, 0x01, 0x0a, 0x0f, 0x10, 0xab, 0xcd, 0xef,
                            0xf0, 0xff, 0x09, 0x90, 0x7f, 0x80, 0x05, 0x50};
  EXPECT_EQ(DigestToHex(digest),
            "00010a0f10abcdeff0ff0990"
            "7f800550");
}

}  // namespace
}  // namespace quellor
