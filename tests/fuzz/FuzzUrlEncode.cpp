// UrlEncode gives pure ASCII of the allowed characters, and percent
// decoding ("+" as space) gives the input back.

#include "submit/SubmissionRequest.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  std::abort();  // escapes are lower-case hex only
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string encoded = quellor::UrlEncode(input);
  std::string decoded;
  for (size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      decoded.push_back(c);
    } else if (c == '+') {
      decoded.push_back(' ');
    } else if (c == '%' && i + 2 < encoded.size()) {
      decoded.push_back(static_cast<char>(Hex(encoded[i + 1]) << 4 | Hex(encoded[i + 2])));
      i += 2;
    } else {
      std::abort();
    }
  }
  if (decoded != input) std::abort();
  return 0;
}
