#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "site/Store.h"

namespace quellor::site {

// The header and one line of `quellor-site contacts`: received (UTC, ISO
// 8601), phone, email. A field holding a comma, a quote or a line break is
// quoted (RFC 4180); one that a spreadsheet would run as a formula (a first
// character of = + - @, a tab or a carriage return) is prefixed with a
// single quote, since the address is the player's own text.
inline constexpr char kContactsHeader[] = "received,phone,email\n";
std::string ContactCsvLine(const ContactRow& row);

// "2026-12-17T02:21:00Z"
std::string Iso8601Utc(std::int64_t micros);

// Midnight UTC of "YYYY-MM-DD" in microseconds; nullopt when malformed.
std::optional<std::int64_t> ParseDate(std::string_view date);

}  // namespace quellor::site
