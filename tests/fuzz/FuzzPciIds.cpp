// pci.ids lookups by bisection over any text: the first four bytes choose
// vendor and device, the rest is the database. Whatever is found must be a
// vendor line of the text.

#include "detect/linux/PciIdDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size < 4) return 0;
  const auto vendor = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
  const auto device = static_cast<std::uint16_t>(data[2] << 8 | data[3]);
  const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
  const auto names = quellor::PciIdDatabase::LookupInText(text, vendor, device);
  if (!names) return 0;
  char line[8];
  std::snprintf(line, sizeof line, "%04x  ", vendor);
  if (!text.starts_with(line) && text.find("\n" + std::string(line)) == std::string_view::npos) {
    std::abort();
  }
  if (!names->device.empty()) {
    std::snprintf(line, sizeof line, "%04x  ", device);
    if (text.find("\n\t" + std::string(line)) == std::string_view::npos) std::abort();
  }
  return 0;
}
