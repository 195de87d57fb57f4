#include "WideText.h"

#include "platform/Utf8.h"

namespace quellor {

namespace {

// The length of the well-formed sequence starting at `at`, or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 0 || at + length > text.size()) return 0;
  codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::wstring Utf16ForGdiplus(std::string_view utf8, std::vector<std::size_t>* unitOfByte) {
  std::wstring wide;
  if (unitOfByte != nullptr) unitOfByte->assign(utf8.size() + 1, 0);
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t codePoint = 0;
    std::size_t length = SequenceLength(utf8, i, codePoint);
    if (length == 0) {
      codePoint = 0xFFFD;
      length = 1;
    }
    if (unitOfByte != nullptr) {
      for (std::size_t k = 0; k < length; ++k) (*unitOfByte)[i + k] = wide.size();
    }
    if (codePoint >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(codePoint);
    }
    i += length;
  }
  if (unitOfByte != nullptr) unitOfByte->back() = wide.size();
  return wide;
}

std::string Utf8FromGdiplus(std::wstring_view wide) {
  std::string utf8;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t unit = static_cast<char32_t>(wide[i]) & 0xFFFF;
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < wide.size()) {
      const char32_t low = static_cast<char32_t>(wide[i + 1]) & 0xFFFF;
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(utf8, unit);
  }
  return utf8;
}

}  // namespace quellor
