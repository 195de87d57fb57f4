#pragma once

#include "detect/DetectionPlatform.h"
#include "detect/QueryService.h"

#include <json/value.h>

#include <string>
#include <string_view>

namespace quellor {

// Normalises a drive's raw serial text the way the server expects it:
// the text (up to its first zero byte, at most 1023 bytes) is put into a
// zeroed 1024-byte field, the bytes of every pair of the whole field are
// swapped, and leading spaces are removed; the result is the field up to its
// first zero byte. "1234567890" gives "2143658709"; odd-length "ABCDE" gives
// "BADC" (the terminating zero moves into the text); trailing spaces stay.
std::string NormalizeDiskSerial(std::string_view raw);

// Stores report["DiskDriver"]["SerialNumber"] from the first answering drive:
// its normalised serial, or the adapter address when that is empty (which
// may itself be ""). Returns S_OK, or E_FAIL without touching the report when
// no drive answers (the adapter address is then not consulted).
HRESULT ReadDiskSerial(Json::Value& report, IDetectionPlatform& platform);

}  // namespace quellor
