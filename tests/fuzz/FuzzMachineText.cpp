// The text rule: any bytes give valid UTF-8 without control characters, at
// most 1023 bytes, and the rule changes nothing in its own result.

#include "detect/MachineText.h"

#include <cstdlib>
#include <string>

namespace {

// Independent of the rule's own decoder: the code points, or -1 when the
// text is not well-formed UTF-8.
bool DecodesCleanly(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned codePoint;
    size_t length;
    if (byte(i) < 0x80) {
      codePoint = byte(i);
      length = 1;
    } else if ((byte(i) & 0xE0) == 0xC0) {
      codePoint = byte(i) & 0x1F;
      length = 2;
    } else if ((byte(i) & 0xF0) == 0xE0) {
      codePoint = byte(i) & 0x0F;
      length = 3;
    } else if ((byte(i) & 0xF8) == 0xF0) {
      codePoint = byte(i) & 0x07;
      length = 4;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      codePoint = codePoint << 6 | (byte(i + k) & 0x3F);
    }
    const unsigned minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < minimum[length] || codePoint > 0x10FFFF) return false;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const std::string text = quellor::MachineText(raw);
  if (text.size() > quellor::kMaximumMachineText || !DecodesCleanly(text)) std::abort();
  if (quellor::MachineText(text) != text) std::abort();
  const std::string serial = quellor::MachineSerialText(raw);
  for (const char c : serial) {
    if (c < 0x20 || c > 0x7E) std::abort();
  }
  return 0;
}
