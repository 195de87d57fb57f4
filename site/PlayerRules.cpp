#include "site/PlayerRules.h"

#include <cstddef>

#include "submit/Validation.h"

namespace quellor::site {

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsAsciiDigit(c); }
bool IsWordCharacter(char c) { return IsAsciiLetterOrDigit(c) || c == '_'; }

// Whether a domain matches a prefix of `rest`: a label (letters and digits,
// single hyphens between them), ".", a letter or digit, then a second one
// directly or after one "." or "-". A match may end anywhere, so that
// shortest form decides.
bool DomainMatchesPrefix(std::string_view rest) {
  std::size_t i = 0;
  if (i >= rest.size() || !IsAsciiLetterOrDigit(rest[i])) return false;
  while (i < rest.size()) {
    if (IsAsciiLetterOrDigit(rest[i])) {
      ++i;
    } else if (rest[i] == '-' && i + 1 < rest.size() && IsAsciiLetterOrDigit(rest[i + 1])) {
      i += 2;
    } else {
      break;
    }
  }
  if (i + 2 >= rest.size() || rest[i] != '.') return false;
  const std::string_view tail = rest.substr(i + 1);
  if (!IsAsciiLetterOrDigit(tail[0])) return false;
  if (IsAsciiLetterOrDigit(tail[1])) return true;
  return (tail[1] == '.' || tail[1] == '-') && tail.size() >= 3 && IsAsciiLetterOrDigit(tail[2]);
}

}  // namespace

bool AcceptsPhoneNumber(std::string_view phoneText) {
  if (ValidatePhoneNumber(phoneText)) return true;
  if (phoneText.size() != 11 || phoneText[0] != '1') return false;
  const char second = phoneText[1];
  if (second != '|' && (second < '3' || second > '9')) return false;
  for (std::size_t i = 2; i < phoneText.size(); ++i) {
    if (!IsAsciiDigit(phoneText[i])) return false;
  }
  return true;
}

bool AcceptsEmail(std::string_view emailText) {
  if (ValidateEmail(emailText)) return true;
  // A single word character before the "@" is as good as a longer run.
  for (std::size_t at = 1; at < emailText.size(); ++at) {
    if (emailText[at] == '@' && IsWordCharacter(emailText[at - 1]) && DomainMatchesPrefix(emailText.substr(at + 1))) {
      return true;
    }
  }
  return false;
}

}  // namespace quellor::site
