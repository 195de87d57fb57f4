#pragma once

#include <string>
#include <string_view>

namespace quellor::site {

// Appends one CSV field (RFC 4180): quoted when it holds a comma, a quote or
// a line break. A field that a spreadsheet would run as a formula (a first
// character of = + - @, a tab or a carriage return) is prefixed with a
// single quote, since what the site prints is the players' own text.
void AppendCsvField(std::string& line, std::string_view field);

}  // namespace quellor::site
