/*
 * Turns a contact row into a CSV line and a calendar date into a time, both counting microseconds
 * since 1970 in UTC. ContactCsvLine joins the formatted time with the phone number and e-mail
 * address, passing these two through AppendField and leaving the time bare, as its format has no
 * character that needs quoting.
 */
#include "site/Contacts.h"

#include <ctime>

namespace quellor::site {

namespace {

void AppendField(std::string& line, std::string_view field) {
  std::string value;
  if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@' || field[0] == '\t' ||
                         field[0] == '\r')) {
    value += '\'';
  }
  value += field;
  // Tested after the prefix is added, so both can apply: =1,2 becomes "'=1,2".
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    line += value;
    return;
  }
  line += '"';
  for (const char c : value) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace

std::string Iso8601Utc(std::int64_t micros) {
  const std::tm utc = UtcTimeOf(micros);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string ContactCsvLine(const ContactRow& row) {
  std::string line = Iso8601Utc(row.receivedMicros);
  line += ',';
  AppendField(line, row.phoneNumber);
  line += ',';
  AppendField(line, row.email);
  line += '\n';
  return line;
}

std::optional<std::int64_t> ParseDate(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  const auto number = [&](std::size_t from, std::size_t length) -> int {
    int value = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      // The -1 for a non-digit falls below each lower bound checked afterwards, so the range test
      // rejects it.
      if (date[i] < '0' || date[i] > '9') return -1;
      value = value * 10 + (date[i] - '0');
    }
    return value;
  };
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  const std::time_t seconds = timegm(&utc);
  // timegm folds 31 April into 1 May; such a date is malformed.
  std::tm back{};
  gmtime_r(&seconds, &back);
  // For example, 2026-02-30 comes back as 2 March, and 2 differs from 30.
  if (back.tm_mday != day) return std::nullopt;
  return static_cast<std::int64_t>(seconds) * 1000000;
}

}  // namespace quellor::site
