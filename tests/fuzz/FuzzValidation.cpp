// The two input rules against the patterns they stand for, run by
// std::regex (ECMAScript).

#include "submit/Validation.h"

#include <cstdlib>
#include <regex>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  // std::regex recurses per character; short texts are what the fields hold.
  if (size > 64) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const std::regex phone("^1[3-9][0-9]{9}$");
  static const std::regex email("[a-zA-Z0-9_]+@[a-zA-Z0-9]+(-+[a-zA-Z0-9]+)*[.][a-zA-Z0-9]+([.]|-+)?[a-zA-Z0-9]+");
  if (quellor::ValidatePhoneNumber(text) != std::regex_search(text, phone)) std::abort();
  if (quellor::ValidateEmail(text) != std::regex_search(text, email)) std::abort();
  return 0;
}
