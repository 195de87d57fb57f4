/*
 * Escapes text for HTML and formats numbers for display. EscapeHtml and HtmlWriter::Number both
 * end in AppendEscapedHtml, and ChangeText builds on HundredthsText.
 */
#include "site/survey/HtmlText.h"

#include <cmath>
#include <cstdio>

namespace quellor::survey {

void AppendEscapedHtml(std::string& out, std::string_view value) {
  // Working byte by byte is fine for UTF-8, whose multi-byte characters contain no ASCII bytes.
  // Text that is already escaped would be escaped again.
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
}

std::string EscapeHtml(std::string_view value) {
  std::string out;
  AppendEscapedHtml(out, value);
  return out;
}

HtmlWriter& HtmlWriter::Number(double value, int decimals) {
  char text[64];
  // NaN and infinities are written as 0.
  std::snprintf(text, sizeof text, "%.*f", decimals, std::isfinite(value) ? value : 0.0);
  return Text(text);
}

std::string GroupedText(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: in 12345 before the 3.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string HundredthsText(std::int64_t hundredths) {
  const std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
  char text[32];
  // The sign is written apart, since -5 / 100 is 0 and would lose it.
  std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "", static_cast<long long>(magnitude / 100),
                static_cast<long long>(magnitude % 100));
  return text;
}

std::string ChangeText(std::int64_t hundredths) {
  return hundredths > 0 ? "+" + HundredthsText(hundredths) : HundredthsText(hundredths);
}

}  // namespace quellor::survey
