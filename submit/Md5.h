#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quellor {

// A running MD5 digest (RFC 1321), fed in pieces. The field order is the
// classic one: bit count, state, partial block. Nothing is allocated; whole
// 64-byte blocks are compressed straight from the caller's bytes.
struct Md5Context {
  std::uint32_t bitCount[2];  // message bits so far modulo 2^64, low word first
  std::uint32_t state[4];     // A, B, C, D
  unsigned char buffer[64];   // the bytes of the block not yet complete
};

using Md5Digest = std::array<unsigned char, 16>;

void Md5Init(Md5Context& context);

// Feeding bytes in any number of calls equals one call over their concatenation.
// A length of zero changes nothing.
void Md5Update(Md5Context& context, const void* data, std::size_t length);

// Pads, appends the bit count and returns A, B, C, D as little-endian bytes.
// The context is finished afterwards; start again with Md5Init.
Md5Digest Md5Final(Md5Context& context);

// 32 lowercase hexadecimal characters, two per byte, leading zeros kept.
std::string DigestToHex(const Md5Digest& digest);

}  // namespace quellor
