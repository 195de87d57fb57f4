#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quellor {

// The system calls of the drive probe (ProbeCallsNative.h), replaceable by
// tests that stand in for drives Wine does not have.
struct DriveCalls;

// Size of the answer buffer of the storage property query.
inline constexpr std::uint32_t kStorageAnswerSize = 16384;

// Opens \\.\PhysicalDrive0 to \\.\PhysicalDrive15 in turn (no access rights
// asked for, so no administrator is needed) and sends each that opens the
// standard query for its device descriptor (IOCTL_STORAGE_QUERY_PROPERTY,
// StorageDeviceProperty, PropertyStandardQuery) with a zeroed 16384-byte
// answer buffer. The first drive that answers is the one: its serial text
// (the zero-terminated text at SerialNumberOffset, at most 1023 bytes) is the
// result, "" when the offset is 0 or lies beyond the answer buffer. nullopt
// when no drive answers. The text is returned raw, before the byte-pair
// normalisation (NormalizeDiskSerial). Null calls are the system's own.
std::optional<std::string> ProbeFirstDriveSerial(const DriveCalls* calls = nullptr);

}  // namespace quellor
