#include "platform/win32/Win32Shell.h"

#include "platform/win32/ShellNative.h"
#include "platform/win32/Utf16Native.h"

#include <string>

namespace quellor {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebAddressForShell(std::string_view uri) {
  // RFC 3986: the scheme is case-insensitive.
  std::string_view rest;
  if (StartsWithNoCase(uri, "http://")) {
    rest = uri.substr(7);
  } else if (StartsWithNoCase(uri, "https://")) {
    rest = uri.substr(8);
  } else {
    return false;
  }
  // The authority runs to the first "/", "?" or "#" and is not empty.
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
  constexpr std::string_view kOtherAllowed = "-._~:/?#[]@!$&'()*+,;=";
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '%') {
      if (i + 2 >= rest.size() || !IsHexDigit(rest[i + 1]) || !IsHexDigit(rest[i + 2])) return false;
      i += 2;
    } else if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && kOtherAllowed.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

void Win32OpenUri(std::string_view uri, const std::function<bool(std::wstring_view)>& open) {
  if (!IsWebAddressForShell(uri)) return;
  open(WideFromUtf8(uri));
}

void Win32OpenUri(std::string_view uri) { Win32OpenUri(uri, ShellOpenWebAddressNative); }

}  // namespace quellor
