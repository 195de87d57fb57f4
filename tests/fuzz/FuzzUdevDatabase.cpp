// udev's database files (run/udev/data/<id>): "E:KEY=VALUE" properties.

#include "detect/linux/SysfsFiles.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [key, value] : quellor::ParseUdevProperties(text)) {
    if (key.find('\n') != std::string::npos || value.find('\n') != std::string::npos) std::abort();
    if (key.find('=') != std::string::npos) std::abort();
  }
  return 0;
}
