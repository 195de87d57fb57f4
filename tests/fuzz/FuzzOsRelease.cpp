// os-release(5) values: any text gives a value or none, never a crash.

#include "detect/linux/OsProbe.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view key : {"PRETTY_NAME", "NAME", "ID"}) {
    const std::optional<std::string> value = quellor::FindOsReleaseValue(text, key);
    if (value && (value->empty() || value->size() > text.size())) std::abort();
  }
  return 0;
}
