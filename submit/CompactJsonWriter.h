#pragma once

#include <json/value.h>

#include <string>

namespace quellor {

// Writes a value as the one-line JSON text that the submission checksum is
// computed over. The server verifies the checksum against exactly this text,
// so every byte matters:
// - no spaces or line breaks inside, one line feed after the document;
// - object members in ascending byte order of their keys (JsonCpp's own order);
// - in strings: \" \\ \b \f \n \r \t, any other byte 0x01-0x1F as \u00XX with
//   upper-case hex, every other byte (the slash, 0x7F, 0x80 and above) copied;
// - integers in decimal, null as null.
// JsonCpp's writers differ (lower-case hex, \u escapes for non-ASCII), so they
// must never produce this text.
std::string WriteCompactJson(const Json::Value& value);

// Appends the same text without the final line feed.
void AppendCompactJson(std::string& out, const Json::Value& value);

// Appends one string as a quoted JSON string by the rules above.
void AppendQuotedJsonString(std::string& out, const char* begin, const char* end);

}  // namespace quellor
