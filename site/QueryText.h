#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quellor::site {

// Percent-decodes a query value to bytes: "+" is a space, "%" takes exactly
// two hexadecimal digits (either case). nullopt for a "%" without them: the
// tool never sends one, and guessing what was meant would make two sites
// disagree about the bytes that entered the checksum.
std::optional<std::string> PercentDecode(std::string_view encoded);

// The four values of a submission's query, decoded, in the tool's order.
struct SubmissionQuery {
  std::string phoneNumber;
  std::string email;
  std::string data;
  std::string md;
};

enum class QueryError {
  kNone,
  kPartWithoutEquals,  // a part between "&" without "="
  kKeyTwice,
  kWrongKeys,  // not exactly PhoneNumber, Email, data, md in this order
  kBadEscape,  // a "%" without two hexadecimal digits
};

// Splits a raw query at "&" and each part at its first "="; keys are
// compared as sent (not decoded), values are decoded.
QueryError ParseSubmissionQuery(std::string_view rawQuery, SubmissionQuery& query);

// "md": the decimal text of 0..32767, without sign or leading zeros.
bool IsRandomNumberText(std::string_view text);

}  // namespace quellor::site
