#pragma once

#include "detect/windows/Win32.h"

#include <optional>
#include <string>

namespace quellor {

// The three calls the drive probe makes, so that tests can stand in for
// drives that Wine does not have.
struct DriveCalls {
  decltype(&::CreateFileA) CreateFile = ::CreateFileA;
  decltype(&::DeviceIoControl) DeviceIoControl = ::DeviceIoControl;
  decltype(&::CloseHandle) CloseHandle = ::CloseHandle;
};

// Size of the answer buffer of the storage property query.
inline constexpr DWORD kStorageAnswerSize = 16384;

// Opens \\.\PhysicalDrive0 to \\.\PhysicalDrive15 in turn (no access rights
// asked for, so no administrator is needed) and sends each that opens the
// standard query for its device descriptor (IOCTL_STORAGE_QUERY_PROPERTY,
// StorageDeviceProperty, PropertyStandardQuery) with a zeroed 16384-byte
// answer buffer. The first drive that answers is the one: its serial text
// (the zero-terminated text at SerialNumberOffset, at most 1023 bytes) is the
// result, "" when the offset is 0 or lies beyond the answer buffer. nullopt
// when no drive answers. The text is returned raw, before the byte-pair
// normalisation (NormalizeDiskSerial).
std::optional<std::string> ProbeFirstDriveSerial(const DriveCalls& calls = {});

}  // namespace quellor
