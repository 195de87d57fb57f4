#pragma once

#include "detect/windows/Win32.h"

#include <iphlpapi.h>

#include <string>

namespace quellor {

// The IP Helper call of the adapter probe, replaceable by tests.
using GetAdaptersInfoCall = ULONG(WINAPI*)(PIP_ADAPTER_INFO, PULONG);

// Size of the adapter list buffer: room for 16 records in the 32-bit layout.
inline constexpr ULONG kAdapterListSize = 10368;

// The first six address bytes of the first adapter that GetAdaptersInfo lists,
// as twelve capital hex digits ("001A2B3C4D5E"); "" when the call fails, which
// includes a list that does not fit in the 10368-byte buffer.
std::string ReadFirstAdapterAddress(GetAdaptersInfoCall getAdaptersInfo = ::GetAdaptersInfo);

}  // namespace quellor
