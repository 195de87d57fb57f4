/*
 * Works out where words begin and end in a line and turns pasted text into what a field can take,
 * all as functions of their arguments with no state kept between calls. Offsets count bytes, and
 * one past the end is pulled back into range rather than refused. Word moves and word selection
 * share one test for letters and digits, so a change to it shifts them together. The two paste
 * functions build new strings and leave their input alone.
 */
#include "ui/TranslucentEditText.h"

#include "platform/Utf8.h"

#include <algorithm>

namespace quellor::edit_text {

namespace {

enum class CharClass { Word, Space, Punctuation };

// Whatever is neither a letter, digit, space nor tab lands in Punctuation, bytes outside ASCII
// included.
CharClass ClassOf(char c) {
  if (IsWordCharacter(c)) return CharClass::Word;
  if (c == ' ' || c == '\t') return CharClass::Space;
  return CharClass::Punctuation;
}

// Unsigned, because a byte from 0x80 up held in a signed char would be negative and pass for a
// control character.
bool IsControlCharacter(unsigned char c) { return c < 0x20 || c == 0x7F; }

// What a number's digits may be separated by: spaces of every width, dashes,
// full stops, brackets and slashes, ASCII or full-width.
bool IsPhoneSeparator(char32_t c) {
  switch (c) {
    case U' ':
    case U'\t':
    case U'-':
    case U'.':
    case U'(':
    case U')':
    case U'/':
    case 0x00A0:  // no-break space
    case 0x202F:  // narrow no-break space
    case 0x205F:
    case 0x2212:  // minus sign
    case 0x3000:  // ideographic space
    case 0xFEFF:
    case 0xFF08:  // full-width brackets
    case 0xFF09:
    case 0xFF0D:  // full-width hyphen-minus
    case 0xFF0E:  // full-width full stop
    case 0x30FC:  // the long vowel mark that stands in for a dash
      return true;
    default: return (c >= 0x2000 && c <= 0x200B) || (c >= 0x2010 && c <= 0x2015);
  }
}

}  // namespace

bool IsWordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// In "ab, cd" from 0, ToWordEnd stops at 2 and then at 6, the ends of the words. The other way
// stops at 2 and then at 4, since the comma is a run of its own and the space after it is skipped.
std::size_t NextWordStop(std::string_view text, std::size_t index, WordMoves moves) {
  const std::size_t size = text.size();
  std::size_t at = std::min(index, size);
  if (moves == WordMoves::ToWordEnd) {
    while (at < size && !IsWordCharacter(text[at])) ++at;
    while (at < size && IsWordCharacter(text[at])) ++at;
    return at;
  }
  if (at < size && ClassOf(text[at]) != CharClass::Space) {
    const CharClass run = ClassOf(text[at]);
    while (at < size && ClassOf(text[at]) == run) ++at;
  }
  while (at < size && ClassOf(text[at]) == CharClass::Space) ++at;
  return at;
}

std::size_t PreviousWordStop(std::string_view text, std::size_t index, WordMoves moves) {
  std::size_t at = std::min(index, text.size());
  if (moves == WordMoves::ToWordEnd) {
    while (at > 0 && !IsWordCharacter(text[at - 1])) --at;
    while (at > 0 && IsWordCharacter(text[at - 1])) --at;
    return at;
  }
  while (at > 0 && ClassOf(text[at - 1]) == CharClass::Space) --at;
  // Skipping spaces may have reached the start, where there is no character before `at` to read.
  if (at > 0) {
    const CharClass run = ClassOf(text[at - 1]);
    while (at > 0 && ClassOf(text[at - 1]) == run) --at;
  }
  return at;
}

std::pair<std::size_t, std::size_t> WordAround(std::string_view text, std::size_t index) {
  if (text.empty()) return {0, 0};
  // An index at or past the end means the last character, so text that isn't empty yields at least
  // one character.
  const std::size_t at = std::min(index, text.size() - 1);
  const CharClass run = ClassOf(text[at]);
  std::size_t first = at;
  std::size_t last = at + 1;
  while (first > 0 && ClassOf(text[first - 1]) == run) --first;
  while (last < text.size() && ClassOf(text[last]) == run) ++last;
  return {first, last};
}

std::string CleanPastedText(std::string_view text) {
  std::string joined;
  // Line breaks go before the trimming, so the space in "ab \n" is at the edge and goes too. Lines
  // are joined with nothing between them.
  for (char c : text) {
    if (c != '\r' && c != '\n') joined.push_back(c);
  }
  const auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; };
  std::size_t begin = 0;
  std::size_t end = joined.size();
  while (begin < end && isSpace(joined[begin])) ++begin;
  while (end > begin && isSpace(joined[end - 1])) --end;
  std::string cleaned;
  for (std::size_t i = begin; i < end; ++i) {
    // A tab inside the text is dropped here, while inner spaces stay: "a\tb c" becomes "ab c".
    if (!IsControlCharacter(static_cast<unsigned char>(joined[i]))) cleaned.push_back(joined[i]);
  }
  return cleaned;
}

// Gives either bare digits or, when the text doesn't read as a number, the input unchanged.
std::string NormalisePastedPhoneNumber(std::string_view utf8) {
  std::string digits;
  bool plus = false;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c >= 0xFF10 && c <= 0xFF19) c = U'0' + (c - 0xFF10);
    if (c >= U'0' && c <= U'9') {
      digits.push_back(static_cast<char>(c));
    } else if ((c == U'+' || c == 0xFF0B) && digits.empty() && !plus) {
      // A second plus, or one after a digit, falls through to the separator test, fails it and
      // returns the whole text as it came.
      plus = true;
    } else if (!IsPhoneSeparator(c)) {
      return std::string(utf8);
    }
  }
  // China's country code, written +86 or with the international prefix
  // 0086, or bare before a whole mobile number.
  constexpr std::string_view kCountryCode = "86";
  constexpr std::size_t kMobileDigits = 11;
  std::string_view national = digits;
  if (plus) {
    if (!national.starts_with(kCountryCode)) return std::string(utf8);
    national.remove_prefix(kCountryCode.size());
    // "+86 138 0013 8000" leaves 11 digits, 13800138000; any other length keeps the text as
    // pasted.
    if (national.size() != kMobileDigits) return std::string(utf8);
  } else if (national.starts_with("00") && national.substr(2).starts_with(kCountryCode)) {
    if (national.size() == 4 + kMobileDigits) national.remove_prefix(4);
  } else if (national.starts_with(kCountryCode) && national.size() == kCountryCode.size() + kMobileDigits) {
    national.remove_prefix(kCountryCode.size());
  }
  return std::string(national);
}

}  // namespace quellor::edit_text
