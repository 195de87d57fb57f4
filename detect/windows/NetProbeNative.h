#pragma once

#include <cstdint>
#include <string>

namespace quellor {

// Size of the adapter list buffer: room for 16 records in the 32-bit layout.
inline constexpr std::uint32_t kAdapterListSize = 10368;

// The first six address bytes of the first adapter that GetAdaptersInfo lists,
// as twelve capital hex digits ("001A2B3C4D5E"); "" when the call fails, which
// includes a list that does not fit in the 10368-byte buffer.
std::string ReadFirstAdapterAddress();

}  // namespace quellor
