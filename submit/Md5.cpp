#include "submit/Md5.h"

#include <bit>
#include <cstring>

namespace quellor {

namespace {

// MD5 is latency bound: each step depends on the one before. The rounds are
// written out so that constants, shifts and word indices are immediates and
// nothing in the loop reads a table.

inline std::uint32_t LoadLittleEndian32(const unsigned char* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  return word;
}

inline void StoreLittleEndian32(unsigned char* bytes, std::uint32_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  std::memcpy(bytes, &word, sizeof word);
}

// G's two terms never share set bits, so it can be a sum whose part without b
// is ready before b is: that shortens the chain from one step to the next.
#define QUELLOR_MD5_STEP_F(a, b, c, d, x, s, t) \
  a += ((d ^ (b & (c ^ d))) + (x) + (t));       \
  a = std::rotl(a, s) + b
#define QUELLOR_MD5_STEP_G(a, b, c, d, x, s, t) \
  a += ((~d & c) + (x) + (t)) + (d & b);        \
  a = std::rotl(a, s) + b
#define QUELLOR_MD5_STEP_H(a, b, c, d, x, s, t) \
  a += ((b ^ c ^ d) + (x) + (t));               \
  a = std::rotl(a, s) + b
#define QUELLOR_MD5_STEP_I(a, b, c, d, x, s, t) \
  a += ((c ^ (b | ~d)) + (x) + (t));            \
  a = std::rotl(a, s) + b

// Compresses `blocks` consecutive 64-byte blocks into the state (RFC 1321, 3.4).
__attribute__((hot)) void Compress(std::uint32_t state[4], const unsigned char* data, std::size_t blocks) {
  std::uint32_t a = state[0];
  std::uint32_t b = state[1];
  std::uint32_t c = state[2];
  std::uint32_t d = state[3];
  for (; blocks != 0; --blocks, data += 64) {
    const std::uint32_t x0 = LoadLittleEndian32(data + 0);
    const std::uint32_t x1 = LoadLittleEndian32(data + 4);
    const std::uint32_t x2 = LoadLittleEndian32(data + 8);
    const std::uint32_t x3 = LoadLittleEndian32(data + 12);
    const std::uint32_t x4 = LoadLittleEndian32(data + 16);
    const std::uint32_t x5 = LoadLittleEndian32(data + 20);
    const std::uint32_t x6 = LoadLittleEndian32(data + 24);
    const std::uint32_t x7 = LoadLittleEndian32(data + 28);
    const std::uint32_t x8 = LoadLittleEndian32(data + 32);
    const std::uint32_t x9 = LoadLittleEndian32(data + 36);
    const std::uint32_t x10 = LoadLittleEndian32(data + 40);
    const std::uint32_t x11 = LoadLittleEndian32(data + 44);
    const std::uint32_t x12 = LoadLittleEndian32(data + 48);
    const std::uint32_t x13 = LoadLittleEndian32(data + 52);
    const std::uint32_t x14 = LoadLittleEndian32(data + 56);
    const std::uint32_t x15 = LoadLittleEndian32(data + 60);
    const std::uint32_t aa = a;
    const std::uint32_t bb = b;
    const std::uint32_t cc = c;
    const std::uint32_t dd = d;

    QUELLOR_MD5_STEP_F(a, b, c, d, x0, 7, 0xd76aa478);
    QUELLOR_MD5_STEP_F(d, a, b, c, x1, 12, 0xe8c7b756);
    QUELLOR_MD5_STEP_F(c, d, a, b, x2, 17, 0x242070db);
    QUELLOR_MD5_STEP_F(b, c, d, a, x3, 22, 0xc1bdceee);
    QUELLOR_MD5_STEP_F(a, b, c, d, x4, 7, 0xf57c0faf);
    QUELLOR_MD5_STEP_F(d, a, b, c, x5, 12, 0x4787c62a);
    QUELLOR_MD5_STEP_F(c, d, a, b, x6, 17, 0xa8304613);
    QUELLOR_MD5_STEP_F(b, c, d, a, x7, 22, 0xfd469501);
    QUELLOR_MD5_STEP_F(a, b, c, d, x8, 7, 0x698098d8);
    QUELLOR_MD5_STEP_F(d, a, b, c, x9, 12, 0x8b44f7af);
    QUELLOR_MD5_STEP_F(c, d, a, b, x10, 17, 0xffff5bb1);
    QUELLOR_MD5_STEP_F(b, c, d, a, x11, 22, 0x895cd7be);
    QUELLOR_MD5_STEP_F(a, b, c, d, x12, 7, 0x6b901122);
    QUELLOR_MD5_STEP_F(d, a, b, c, x13, 12, 0xfd987193);
    QUELLOR_MD5_STEP_F(c, d, a, b, x14, 17, 0xa679438e);
    QUELLOR_MD5_STEP_F(b, c, d, a, x15, 22, 0x49b40821);

    QUELLOR_MD5_STEP_G(a, b, c, d, x1, 5, 0xf61e2562);
    QUELLOR_MD5_STEP_G(d, a, b, c, x6, 9, 0xc040b340);
    QUELLOR_MD5_STEP_G(c, d, a, b, x11, 14, 0x265e5a51);
    QUELLOR_MD5_STEP_G(b, c, d, a, x0, 20, 0xe9b6c7aa);
    QUELLOR_MD5_STEP_G(a, b, c, d, x5, 5, 0xd62f105d);
    QUELLOR_MD5_STEP_G(d, a, b, c, x10, 9, 0x02441453);
    QUELLOR_MD5_STEP_G(c, d, a, b, x15, 14, 0xd8a1e681);
    QUELLOR_MD5_STEP_G(b, c, d, a, x4, 20, 0xe7d3fbc8);
    QUELLOR_MD5_STEP_G(a, b, c, d, x9, 5, 0x21e1cde6);
    QUELLOR_MD5_STEP_G(d, a, b, c, x14, 9, 0xc33707d6);
    QUELLOR_MD5_STEP_G(c, d, a, b, x3, 14, 0xf4d50d87);
    QUELLOR_MD5_STEP_G(b, c, d, a, x8, 20, 0x455a14ed);
    QUELLOR_MD5_STEP_G(a, b, c, d, x13, 5, 0xa9e3e905);
    QUELLOR_MD5_STEP_G(d, a, b, c, x2, 9, 0xfcefa3f8);
    QUELLOR_MD5_STEP_G(c, d, a, b, x7, 14, 0x676f02d9);
    QUELLOR_MD5_STEP_G(b, c, d, a, x12, 20, 0x8d2a4c8a);

    QUELLOR_MD5_STEP_H(a, b, c, d, x5, 4, 0xfffa3942);
    QUELLOR_MD5_STEP_H(d, a, b, c, x8, 11, 0x8771f681);
    QUELLOR_MD5_STEP_H(c, d, a, b, x11, 16, 0x6d9d6122);
    QUELLOR_MD5_STEP_H(b, c, d, a, x14, 23, 0xfde5380c);
    QUELLOR_MD5_STEP_H(a, b, c, d, x1, 4, 0xa4beea44);
    QUELLOR_MD5_STEP_H(d, a, b, c, x4, 11, 0x4bdecfa9);
    QUELLOR_MD5_STEP_H(c, d, a, b, x7, 16, 0xf6bb4b60);
    QUELLOR_MD5_STEP_H(b, c, d, a, x10, 23, 0xbebfbc70);
    QUELLOR_MD5_STEP_H(a, b, c, d, x13, 4, 0x289b7ec6);
    QUELLOR_MD5_STEP_H(d, a, b, c, x0, 11, 0xeaa127fa);
    QUELLOR_MD5_STEP_H(c, d, a, b, x3, 16, 0xd4ef3085);
    QUELLOR_MD5_STEP_H(b, c, d, a, x6, 23, 0x04881d05);
    QUELLOR_MD5_STEP_H(a, b, c, d, x9, 4, 0xd9d4d039);
    QUELLOR_MD5_STEP_H(d, a, b, c, x12, 11, 0xe6db99e5);
    QUELLOR_MD5_STEP_H(c, d, a, b, x15, 16, 0x1fa27cf8);
    QUELLOR_MD5_STEP_H(b, c, d, a, x2, 23, 0xc4ac5665);

    QUELLOR_MD5_STEP_I(a, b, c, d, x0, 6, 0xf4292244);
    QUELLOR_MD5_STEP_I(d, a, b, c, x7, 10, 0x432aff97);
    QUELLOR_MD5_STEP_I(c, d, a, b, x14, 15, 0xab9423a7);
    QUELLOR_MD5_STEP_I(b, c, d, a, x5, 21, 0xfc93a039);
    QUELLOR_MD5_STEP_I(a, b, c, d, x12, 6, 0x655b59c3);
    QUELLOR_MD5_STEP_I(d, a, b, c, x3, 10, 0x8f0ccc92);
    QUELLOR_MD5_STEP_I(c, d, a, b, x10, 15, 0xffeff47d);
    QUELLOR_MD5_STEP_I(b, c, d, a, x1, 21, 0x85845dd1);
    QUELLOR_MD5_STEP_I(a, b, c, d, x8, 6, 0x6fa87e4f);
    QUELLOR_MD5_STEP_I(d, a, b, c, x15, 10, 0xfe2ce6e0);
    QUELLOR_MD5_STEP_I(c, d, a, b, x6, 15, 0xa3014314);
    QUELLOR_MD5_STEP_I(b, c, d, a, x13, 21, 0x4e0811a1);
    QUELLOR_MD5_STEP_I(a, b, c, d, x4, 6, 0xf7537e82);
    QUELLOR_MD5_STEP_I(d, a, b, c, x11, 10, 0xbd3af235);
    QUELLOR_MD5_STEP_I(c, d, a, b, x2, 15, 0x2ad7d2bb);
    QUELLOR_MD5_STEP_I(b, c, d, a, x9, 21, 0xeb86d391);

    a += aa;
    b += bb;
    c += cc;
    d += dd;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef QUELLOR_MD5_STEP_F
#undef QUELLOR_MD5_STEP_G
#undef QUELLOR_MD5_STEP_H
#undef QUELLOR_MD5_STEP_I

}  // namespace

void Md5Init(Md5Context& context) {
  context.bitCount[0] = 0;
  context.bitCount[1] = 0;
  // RFC 1321, 3.3: the words 01 23 45 67, 89 ab cd ef, fe dc ba 98, 76 54 32 10.
  context.state[0] = 0x67452301;
  context.state[1] = 0xefcdab89;
  context.state[2] = 0x98badcfe;
  context.state[3] = 0x10325476;
}

void Md5Update(Md5Context& context, const void* data, std::size_t length) {
  if (length == 0) return;
  const auto* input = static_cast<const unsigned char*>(data);
  const std::size_t waiting = (context.bitCount[0] >> 3) & 0x3F;

  const auto lengthBits = static_cast<std::uint32_t>(length << 3);
  context.bitCount[0] += lengthBits;
  if (context.bitCount[0] < lengthBits) ++context.bitCount[1];
  context.bitCount[1] += static_cast<std::uint32_t>(static_cast<std::uint64_t>(length) >> 29);

  if (waiting + length < 64) {
    std::memcpy(context.buffer + waiting, input, length);
    return;
  }
  if (waiting != 0) {
    const std::size_t fill = 64 - waiting;
    std::memcpy(context.buffer + waiting, input, fill);
    Compress(context.state, context.buffer, 1);
    input += fill;
    length -= fill;
  }
  const std::size_t blocks = length / 64;
  Compress(context.state, input, blocks);
  input += blocks * 64;
  length -= blocks * 64;
  if (length != 0) std::memcpy(context.buffer, input, length);
}

Md5Digest Md5Final(Md5Context& context) {
  unsigned char lengthBytes[8];
  StoreLittleEndian32(lengthBytes, context.bitCount[0]);
  StoreLittleEndian32(lengthBytes + 4, context.bitCount[1]);

  static constexpr unsigned char kPadding[64] = {0x80};
  const std::size_t waiting = (context.bitCount[0] >> 3) & 0x3F;
  const std::size_t padLength = waiting < 56 ? 56 - waiting : 120 - waiting;
  Md5Update(context, kPadding, padLength);
  Md5Update(context, lengthBytes, sizeof lengthBytes);

  Md5Digest digest;
  for (int word = 0; word < 4; ++word) {
    StoreLittleEndian32(digest.data() + 4 * word, context.state[word]);
  }
  return digest;
}

std::string DigestToHex(const Md5Digest& digest) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex(32, '\0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    hex[2 * i] = kHexDigits[digest[i] >> 4];
    hex[2 * i + 1] = kHexDigits[digest[i] & 0x0F];
  }
  return hex;
}

}  // namespace quellor
