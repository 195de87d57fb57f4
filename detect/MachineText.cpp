#include "detect/MachineText.h"

#include <algorithm>

namespace quellor {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string_view BeforeNul(std::string_view raw) { return raw.substr(0, raw.find('\0')); }

// The length of the well-formed UTF-8 sequence at `text`'s start (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF), or 0.
size_t SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string MachineText(std::string_view raw) {
  raw = BeforeNul(raw);
  std::string text;
  text.reserve(std::min(raw.size(), kMaximumMachineText));
  while (!raw.empty()) {
    const size_t length = SequenceLength(raw);
    std::string_view piece = length == 0 ? kReplacement : raw.substr(0, length);
    const auto first = static_cast<unsigned char>(raw[0]);
    const bool control =
        first < 0x20 || first == 0x7F || (length == 2 && first == 0xC2 && static_cast<unsigned char>(raw[1]) < 0xA0);
    if (control) piece = " ";
    if (text.size() + piece.size() > kMaximumMachineText) break;
    text += piece;
    raw.remove_prefix(length == 0 ? 1 : length);
  }
  return text;
}

std::string MachineSerialText(std::string_view raw) {
  raw = BeforeNul(raw).substr(0, kMaximumMachineText);
  std::string text(raw);
  for (char& c : text) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return text;
}

}  // namespace quellor
