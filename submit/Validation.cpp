#include "submit/Validation.h"

#include <cstddef>

namespace quellor {

namespace {

// ASCII ranges only: the pattern engine knows no locale.
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsAsciiDigit(c); }
bool IsWordCharacter(char c) { return IsAsciiLetterOrDigit(c) || c == '_'; }

// Whether "[a-zA-Z0-9]+[.][a-zA-Z0-9]+[.]?[a-zA-Z0-9]+" matches a prefix of
// `rest`. The first run cannot contain the full stop, so it ends exactly where
// the full stop must be; after it, "xy" or "x.y" is the shortest match and
// every longer match starts with one of them.
bool DomainMatchesPrefix(std::string_view rest) {
  std::size_t dot = 0;
  while (dot < rest.size() && IsAsciiLetterOrDigit(rest[dot])) ++dot;
  if (dot == 0 || dot + 2 >= rest.size() || rest[dot] != '.') return false;
  const std::string_view tail = rest.substr(dot + 1);
  if (!IsAsciiLetterOrDigit(tail[0])) return false;
  if (IsAsciiLetterOrDigit(tail[1])) return true;
  return tail[1] == '.' && tail.size() >= 3 && IsAsciiLetterOrDigit(tail[2]);
}

}  // namespace

bool ValidatePhoneNumber(std::string_view phoneText) {
  if (phoneText.size() != 11 || phoneText[0] != '1') return false;
  if (phoneText[1] < '3' || phoneText[1] > '9') return false;
  for (std::size_t i = 2; i < phoneText.size(); ++i) {
    if (!IsAsciiDigit(phoneText[i])) return false;
  }
  return true;
}

bool ValidateEmail(std::string_view emailText) {
  // A match can start anywhere, so a single word character right before an
  // "@" is as good as a longer run: only the "@" positions need trying.
  for (std::size_t at = 1; at < emailText.size(); ++at) {
    if (emailText[at] == '@' && IsWordCharacter(emailText[at - 1]) && DomainMatchesPrefix(emailText.substr(at + 1))) {
      return true;
    }
  }
  return false;
}

}  // namespace quellor
