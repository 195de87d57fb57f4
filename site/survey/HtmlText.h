#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quellor::survey {

// The one escaping function that every value on the survey's pages passes
// through, in text and in attribute values alike: & < > " ' become
// references, so no caption can open a tag, end an attribute or start a
// script.
void AppendEscapedHtml(std::string& out, std::string_view value);
std::string EscapeHtml(std::string_view value);

// Builds a page from markup that is this program's own (string literals
// only: the signature takes no std::string) and values, which always go
// through AppendEscapedHtml.
class HtmlWriter {
 public:
  template <std::size_t N>
  HtmlWriter& Markup(const char (&literal)[N]) {
    m_out.append(literal, N - 1);
    return *this;
  }
  HtmlWriter& Text(std::string_view value) {
    AppendEscapedHtml(m_out, value);
    return *this;
  }
  HtmlWriter& Number(double value, int decimals = 1);
  std::string Take() { return std::move(m_out); }

 private:
  std::string m_out;
};

// Figures as the page and the data files write them: 12345 as "12,345";
// hundredths 1234 as "12.34", -5 as "-0.05"; a change with its sign
// ("+1.23", "-0.05", "0.00").
std::string GroupedText(std::int64_t value);
std::string HundredthsText(std::int64_t hundredths);
std::string ChangeText(std::int64_t hundredths);

}  // namespace quellor::survey
