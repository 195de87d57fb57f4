// The bounded glob matcher against fnmatch(3) without flags, on short
// patterns with few stars (fnmatch's own time grows without bound there)
// of the shapes hwdb files use: ASCII, "*", "?", escapes, and bracket
// expressions of letters, digits, ranges and classes. Malformed brackets,
// where glibc has rules of its own, only have to end.
// Input: pattern, NUL, text.

#include "detect/linux/GlobPattern.h"

#include <fnmatch.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

bool IsPlainBracket(const std::string& pattern, size_t& i) {
  // At "[": optional "!", then members up to "]".
  size_t k = i + 1;
  if (k < pattern.size() && pattern[k] == '!') ++k;
  const size_t first = k;
  while (k < pattern.size() && pattern[k] != ']') {
    if (pattern.compare(k, 2, "[:") == 0) {
      size_t close = k + 2;
      while (close < pattern.size() && std::islower(static_cast<unsigned char>(pattern[close]))) ++close;
      if (pattern.compare(close, 2, ":]") != 0) return false;
      k = close + 2;
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(pattern[k]))) return false;
    if (k + 2 < pattern.size() && pattern[k + 1] == '-' && pattern[k + 2] != ']') {
      if (!std::isalnum(static_cast<unsigned char>(pattern[k + 2]))) return false;
      k += 3;
    } else {
      ++k;
    }
  }
  if (k >= pattern.size() || k == first) return false;
  i = k;
  return true;
}

bool IsPlainPattern(const std::string& pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 == pattern.size()) return false;
    if (pattern[i] == '\\') {
      ++i;
    } else if (pattern[i] == '[' && !IsPlainBracket(pattern, i)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  if (split == std::string::npos || size > 96) return 0;
  const std::string pattern = input.substr(0, split);
  const std::string text = input.substr(split + 1);
  if (text.find('\0') != std::string::npos) return 0;
  // Patterns and modaliases are ASCII; glibc's C locale treats other bytes
  // in ranges in ways of its own.
  for (const char c : input) {
    if (static_cast<unsigned char>(c) >= 0x80) return 0;
  }
  if (std::count(pattern.begin(), pattern.end(), '*') > 4) return 0;
  // Character classes and collating elements ("[:", "[=", "[.") follow the
  // locale in fnmatch; the matcher knows the C locale's classes only.
  if (pattern.find("[=") != std::string::npos || pattern.find("[.") != std::string::npos) return 0;
  const bool matches = quellor::MatchesGlob(pattern, text);
  if (!IsPlainPattern(pattern)) return 0;
  if (matches != (::fnmatch(pattern.c_str(), text.c_str(), 0) == 0)) {
    std::abort();
  }
  return 0;
}
