#pragma once

#include <string>
#include <string_view>

namespace quellor::site {

// Whether `text` is one JSON value by RFC 8259's grammar alone, nested at
// most `maxDepth` arrays and objects deep: no comments, no trailing commas,
// no NaN, no leading zeros, no raw control character inside a string, only
// the standard escapes. Bytes of 0x80 and above inside strings are taken as
// they are (the report's strings are in the player's code page, GBK on a
// Chinese Windows). JsonCpp, which builds the value afterwards, is more
// lenient than this on its own.
bool IsStrictJson(std::string_view text, int maxDepth);

enum class EnvelopeError {
  kNone,
  kNotAnEnvelope,  // not an object of exactly "checksum" and "data", both strings
  kWideEscape,     // a \u escape above \u00ff: the texts are bytes, one per character
};

// Parses the envelope {"checksum":"...","data":"..."} (any order, white
// space between tokens) into the two strings' bytes. The tool writes every
// byte of the report as itself or, below 0x20, as an escape, so each escape
// stands for one byte: \u00XX is the byte XX.
EnvelopeError ParseEnvelope(std::string_view text, std::string& checksum, std::string& data);

}  // namespace quellor::site
