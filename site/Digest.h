#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quellor::site {

using Sha256 = std::array<std::uint8_t, 32>;

// OpenSSL's digests, each over the bytes given.
std::string Md5Hex(std::string_view first, std::string_view second);  // of first then second, lowercase hex
Sha256 Sha256Of(std::string_view bytes);
Sha256 HmacSha256(std::string_view key, std::string_view bytes);

// Equal texts of equal length, compared in time that depends on the length
// alone (CRYPTO_memcmp).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

std::string ToHex(const Sha256& digest);

}  // namespace quellor::site
