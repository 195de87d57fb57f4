/*
 * Decodes the query string of one submission and checks the text of its number field.
 * ParseSubmissionQuery first splits the raw text into key and value views, then checks the keys
 * against a fixed list, and only then decodes the values through PercentDecode. IsRandomNumberText
 * stands apart and works on text that is already decoded. Nothing is shared between calls.
 */
#include "site/QueryText.h"

#include <algorithm>
#include <vector>

namespace quellor::site {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The order matters twice: keys must arrive in it, and ParseSubmissionQuery pairs each index with
// the same index in its `targets` array. Change both together.
constexpr std::array<std::string_view, 4> kKeys = {"PhoneNumber", "Email", "data", "md"};

}  // namespace

std::optional<std::string> PercentDecode(std::string_view encoded) {
  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '+') {
      decoded.push_back(' ');
    } else if (c == '%') {
      // Both digits must lie inside the text: "%41" has size 3 and passes at i = 0, giving 4 * 16
      // + 1 = 65, "A", while "%4" has size 2 and is refused.
      if (i + 2 >= encoded.size()) return std::nullopt;
      const int high = HexValue(encoded[i + 1]);
      const int low = HexValue(encoded[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      decoded.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      decoded.push_back(c);
    }
  }
  return decoded;
}

QueryError ParseSubmissionQuery(std::string_view rawQuery, SubmissionQuery& query) {
  std::vector<std::string_view> keys;
  std::vector<std::string_view> values;
  for (std::size_t start = 0;;) {
    // Without a further "&" `find` gives npos, which `min` turns into the end of the text. An
    // empty query or a trailing "&" thus yields one empty part, refused for its missing "=".
    const std::size_t end = std::min(rawQuery.find('&', start), rawQuery.size());
    const std::string_view part = rawQuery.substr(start, end - start);
    const std::size_t equals = part.find('=');
    if (equals == std::string_view::npos) return QueryError::kPartWithoutEquals;
    const std::string_view key = part.substr(0, equals);
    for (const std::string_view seen : keys) {
      if (seen == key) return QueryError::kKeyTwice;
    }
    // More parts than keys can only be wrong; stop before a flood of them.
    if (keys.size() == kKeys.size()) return QueryError::kWrongKeys;
    keys.push_back(key);
    values.push_back(part.substr(equals + 1));
    if (end == rawQuery.size()) break;
    start = end + 1;
  }
  if (keys.size() != kKeys.size()) return QueryError::kWrongKeys;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (keys[i] != kKeys[i]) return QueryError::kWrongKeys;
  }
  std::string* const targets[] = {&query.phoneNumber, &query.email, &query.data, &query.md};
  // Decoding stops at the first bad escape with the earlier fields already overwritten, so `query`
  // is only meaningful after kNone.
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    std::optional<std::string> decoded = PercentDecode(values[i]);
    if (!decoded) return QueryError::kBadEscape;
    *targets[i] = std::move(*decoded);
  }
  return QueryError::kNone;
}

bool IsRandomNumberText(std::string_view text) {
  // Five digits at most keep `value` at 99999 or below, so the sum cannot overflow an int. "0"
  // passes, "00" and "32768" do not.
  if (text.empty() || text.size() > 5) return false;
  if (text.size() > 1 && text[0] == '0') return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 32767;
}

}  // namespace quellor::site
