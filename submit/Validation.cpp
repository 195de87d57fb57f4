#include "submit/Validation.h"

#include <cstddef>

namespace quellor {

namespace {

// ASCII ranges only: the pattern engine knows no locale.
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsAsciiDigit(c); }
bool IsWordCharacter(char c) { return IsAsciiLetterOrDigit(c) || c == '_'; }

// Where a domain label that starts at `at` ends: a run of letters and
// digits in which hyphens may stand, each between two letters or digits
// ("my-mail", "xn--fiqs8s"), never first or last. `at` itself when no
// label starts there.
std::size_t LabelEnd(std::string_view text, std::size_t at) {
  std::size_t end = at;
  std::size_t scan = at;
  while (scan < text.size() && (IsAsciiLetterOrDigit(text[scan]) || (text[scan] == '-' && end > at))) {
    ++scan;
    if (IsAsciiLetterOrDigit(text[scan - 1])) end = scan;
  }
  return end;
}

// Whether "L[.][a-zA-Z0-9]+([.]|-+)?[a-zA-Z0-9]+" matches a prefix of
// `rest`, L a domain label (LabelEnd). A label cannot contain the full stop, so the first one ends
// exactly where the full stop must be; after it, "xy", "x.y" or "x-y" is
// the shortest match and every longer one starts with one of them.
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
