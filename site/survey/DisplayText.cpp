#include "site/survey/DisplayText.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace quellor::survey {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text`
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF), and
// its code point; 0 when the first byte starts none.
std::size_t Utf8Sequence(std::string_view text, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

// One converter per thread: iconv_open costs far more than a caption.
class Gb18030Decoder {
 public:
  Gb18030Decoder() : m_handle(iconv_open("UTF-8", "GB18030")) {
    if (m_handle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no GB18030 converter");
  }
  ~Gb18030Decoder() { iconv_close(m_handle); }
  Gb18030Decoder(const Gb18030Decoder&) = delete;
  Gb18030Decoder& operator=(const Gb18030Decoder&) = delete;

  std::string Decode(std::string_view raw) {
    std::string out;
    // Each GB18030 character is at most 4 bytes and its UTF-8 form at most
    // 4; a lone invalid byte becomes the 3 bytes of U+FFFD.
    std::string buffer(raw.size() * 3 + 4, '\0');
    iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(raw.data());
    std::size_t inLeft = raw.size();
    while (inLeft > 0) {
      char* outStart = buffer.data();
      char* outPointer = outStart;
      std::size_t outLeft = buffer.size();
      const std::size_t result = iconv(m_handle, &in, &inLeft, &outPointer, &outLeft);
      out.append(outStart, outPointer);
      if (result != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ: no character starts here; EINVAL: the text ends inside one.
      out += kReplacement;
      ++in;
      --inLeft;
      iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t m_handle;
};

bool IsSpaceLike(char32_t c) { return c < 0x20 || c == ' ' || (c >= 0x7F && c <= 0xA0) || c == 0x3000 || c == 0xFEFF; }

}  // namespace

bool IsValidUtf8(std::string_view text) {
  char32_t codePoint = 0;
  while (!text.empty()) {
    const std::size_t length = Utf8Sequence(text, codePoint);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

ReportEncoding ChooseEncoding(std::span<const std::string_view> texts) {
  for (std::string_view text : texts) {
    if (!IsValidUtf8(text)) return ReportEncoding::kGb18030;
  }
  return ReportEncoding::kUtf8;
}

std::string DisplayText(std::string_view raw, ReportEncoding encoding) {
  std::string decoded;
  if (encoding == ReportEncoding::kGb18030) {
    thread_local Gb18030Decoder decoder;
    decoded = decoder.Decode(raw);
    raw = decoded;
  }
  std::string out;
  out.reserve(raw.size());
  std::size_t characters = 0;
  std::size_t cut = 0;  // where the text ends if it is too long, before the "…"
  bool pendingSpace = false;
  char32_t codePoint = 0;
  while (!raw.empty()) {
    std::size_t length = Utf8Sequence(raw, codePoint);
    std::string_view character = raw.substr(0, length);
    if (length == 0) {
      length = 1;
      character = kReplacement;
      codePoint = 0xFFFD;
    }
    raw.remove_prefix(length);
    if (IsSpaceLike(codePoint)) {
      pendingSpace = !out.empty();
      continue;
    }
    for (std::string_view piece : {pendingSpace ? std::string_view(" ") : std::string_view(), character}) {
      if (piece.empty()) continue;
      if (characters == kMaxDisplayCharacters - 1) cut = out.size();
      if (characters == kMaxDisplayCharacters) {
        out.resize(cut);
        out += "…";
        return out;
      }
      out += piece;
      ++characters;
    }
    pendingSpace = false;
  }
  return out;
}

}  // namespace quellor::survey
