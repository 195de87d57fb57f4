#include "detect/DiskSerial.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace quellor {

std::string NormalizeDiskSerial(std::string_view raw) {
  // The server was fed serials from the ATA IDENTIFY data, whose strings are
  // stored with each byte pair swapped; it keys on the swapped form, so every
  // serial goes through the same swap, whatever its source.
  std::array<char, 1024> field{};
  const size_t length = std::min(raw.find('\0'), field.size() - 1);
  std::copy_n(raw.data(), std::min(length, raw.size()), field.begin());

  for (size_t i = 0; i + 1 < field.size(); i += 2) std::swap(field[i], field[i + 1]);

  const char* text = field.data();
  while (*text == ' ') ++text;
  return std::string(text, std::strlen(text));
}

HRESULT ReadDiskSerial(Json::Value& report, IDetectionPlatform& platform) {
  const std::optional<std::string> raw = platform.ReadFirstDriveSerial();
  if (!raw) return E_FAIL;
  std::string serial = NormalizeDiskSerial(*raw);
  if (serial.empty()) serial = platform.ReadAdapterAddress();
  report["DiskDriver"]["SerialNumber"] = serial;
  return S_OK;
}

}  // namespace quellor
