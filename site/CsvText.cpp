/*
 * Appends one field to a CSV line, first prefixing a single quote to text that starts like a
 * formula, then quoting where needed: a"b becomes "a""b".
 */
#include "site/CsvText.h"

namespace quellor::site {

void AppendCsvField(std::string& line, std::string_view field) {
  std::string value;
  if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@' || field[0] == '\t' ||
                         field[0] == '\r')) {
    value += '\'';
  }
  value += field;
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

}  // namespace quellor::site
