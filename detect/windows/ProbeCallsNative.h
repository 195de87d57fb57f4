#pragma once

// The system calls of the drive and adapter probes as replaceable values,
// for the native tests that stand in for drives and adapter lists.
#include "detect/windows/DiskProbeNative.h"
#include "detect/windows/NetProbeNative.h"
#include <windows.h>

#include <iphlpapi.h>

namespace quellor {

struct DriveCalls {
  decltype(&::CreateFileA) CreateFile = ::CreateFileA;
  decltype(&::DeviceIoControl) DeviceIoControl = ::DeviceIoControl;
  decltype(&::CloseHandle) CloseHandle = ::CloseHandle;
};

// The IP Helper call of the adapter probe.
using GetAdaptersInfoCall = ULONG(WINAPI*)(PIP_ADAPTER_INFO, PULONG);

// ReadFirstAdapterAddress with another GetAdaptersInfo.
std::string ReadFirstAdapterAddress(GetAdaptersInfoCall getAdaptersInfo);

}  // namespace quellor
