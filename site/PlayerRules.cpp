#include "site/PlayerRules.h"

#include <cstddef>

#include "submit/Validation.h"

namespace quellor::site {

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsAsciiDigit(c); }
bool IsWordCharacter(char c) { return IsAsciiLetterOrDigit(c) || c == '_'; }

// Where a domain label starting at `at` ends: letters and digits, with
// hyphens only between two of them ("my-mail", "xn--fiqs8s"); `at` itself
// when none starts there.
std::size_t LabelEnd(std::string_view text, std::size_t at) {
  std::size_t end = at;
  for (std::size_t scan = at; scan < text.size(); ++scan) {
    if (IsAsciiLetterOrDigit(text[scan])) {
      end = scan + 1;
    } else if (text[scan] != '-' || end == at) {
      break;
    }
  }
  return end;
}

// Whether a domain matches a prefix of `rest`: a label, ".", a letter or
// digit, then a second one directly, after one ".", or after hyphens. A
// match may end anywhere, so that shortest form decides.
bool DomainMatchesPrefix(std::string_view rest) {
  const std::size_t dot = LabelEnd(rest, 0);
  if (dot == 0 || dot + 2 >= rest.size() || rest[dot] != '.') return false;
  const std::string_view tail = rest.substr(dot + 1);
  if (!IsAsciiLetterOrDigit(tail[0])) return false;
  if (IsAsciiLetterOrDigit(tail[1])) return true;
  if (tail[1] == '.') return tail.size() >= 3 && IsAsciiLetterOrDigit(tail[2]);
  return LabelEnd(tail, 0) > 1;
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
