#include "detect/windows/NetProbeNative.h"

#include "detect/windows/ProbeCallsNative.h"

#include <cstdio>
#include <memory>

namespace quellor {

std::string ReadFirstAdapterAddress(GetAdaptersInfoCall getAdaptersInfo) {
  // Records hold pointers; allocate whole records so the list is aligned.
  constexpr size_t kRecords = (kAdapterListSize + sizeof(IP_ADAPTER_INFO) - 1) / sizeof(IP_ADAPTER_INFO);
  const auto list = std::make_unique<IP_ADAPTER_INFO[]>(kRecords);
  ULONG size = kAdapterListSize;
  if (getAdaptersInfo(list.get(), &size) != ERROR_SUCCESS) return {};

  // Six bytes whatever AddressLength says: the server knows six-byte addresses.
  const BYTE* address = list[0].Address;
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", address[0], address[1], address[2], address[3],
                address[4], address[5]);
  return text;
}

std::string ReadFirstAdapterAddress() { return ReadFirstAdapterAddress(::GetAdaptersInfo); }

}  // namespace quellor
