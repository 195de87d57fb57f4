/*
 * Checks JSON grammar and extracts the two strings of an envelope, both by moving one Cursor
 * forward over the text. The small readers return false on the first byte that does not fit and
 * otherwise stop right behind their token, without judging what follows. IsStrictJson drives them
 * as a state machine, ParseEnvelope as a loop over string members, and both require at the end
 * that the whole text was used.
 */
#include "site/JsonText.h"

#include <vector>

namespace quellor::site {

namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A cursor over the text; every reader leaves it after what it read.
struct Cursor {
  std::string_view text;
  std::size_t at = 0;

  bool AtEnd() const { return at >= text.size(); }
  // The '\0' stands for no character; Take asks AtEnd as well, since a real zero byte in the text
  // looks the same.
  char Peek() const { return AtEnd() ? '\0' : text[at]; }
  void SkipSpace() {
    while (!AtEnd() && IsJsonSpace(text[at])) ++at;
  }
  bool Take(char c) {
    if (Peek() != c || AtEnd()) return false;
    ++at;
    return true;
  }
};

// Reads four hexadecimal digits after "\u".
bool ReadHex4(Cursor& cursor, unsigned& value) {
  if (cursor.at + 4 > cursor.text.size()) return false;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexValue(cursor.text[cursor.at++]);
    if (digit < 0) return false;
    // "00e9" runs through 0, 0, 14 and 233.
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return true;
}

// Reads a string whose opening quote is next. With `bytes` given, appends
// what it decodes, each escape as one byte; `wide` is set when an escape
// cannot be one byte.
bool ReadString(Cursor& cursor, std::string* bytes, bool* wide) {
  if (!cursor.Take('"')) return false;
  while (!cursor.AtEnd()) {
    const char c = cursor.text[cursor.at++];
    if (c == '"') return true;
    // The cast matters where char is signed: a byte of 0x80 or above would be negative and be
    // refused as a control character.
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c != '\\') {
      if (bytes) bytes->push_back(c);
      continue;
    }
    if (cursor.AtEnd()) return false;
    const char escape = cursor.text[cursor.at++];
    char byte = 0;
    switch (escape) {
      case '"': byte = '"'; break;
      case '\\': byte = '\\'; break;
      case '/': byte = '/'; break;
      case 'b': byte = '\b'; break;
      case 'f': byte = '\f'; break;
      case 'n': byte = '\n'; break;
      case 'r': byte = '\r'; break;
      case 't': byte = '\t'; break;
      case 'u': {
        unsigned value = 0;
        if (!ReadHex4(cursor, value)) return false;
        // Only flagged: reading goes on with the low byte, so the caller can still tell a wide
        // escape from broken text.
        if (value > 0xFF && wide) *wide = true;
        byte = static_cast<char>(value & 0xFF);
        break;
      }
      default: return false;
    }
    if (bytes) bytes->push_back(byte);
  }
  return false;
}

// number = [ "-" ] int [ frac ] [ exp ]; int = "0" / digit1-9 *digit
bool ReadNumber(Cursor& cursor) {
  cursor.Take('-');
  // For "01" this takes the 0 and succeeds; the 1 is then refused by the caller, which wants a
  // comma, a closing bracket or the end.
  if (cursor.Take('0')) {
    // no further digit may follow a leading zero
  } else if (IsDigit(cursor.Peek())) {
    while (IsDigit(cursor.Peek())) ++cursor.at;
  } else {
    return false;
  }
  if (cursor.Take('.')) {
    if (!IsDigit(cursor.Peek())) return false;
    while (IsDigit(cursor.Peek())) ++cursor.at;
  }
  if (cursor.Peek() == 'e' || cursor.Peek() == 'E') {
    ++cursor.at;
    if (cursor.Peek() == '+' || cursor.Peek() == '-') ++cursor.at;
    if (!IsDigit(cursor.Peek())) return false;
    while (IsDigit(cursor.Peek())) ++cursor.at;
  }
  return true;
}

bool ReadLiteral(Cursor& cursor, std::string_view word) {
  // substr cuts at the end of the text, so a shortened "tru" compares unequal instead of being
  // read past its end.
  if (cursor.text.substr(cursor.at, word.size()) != word) return false;
  cursor.at += word.size();
  return true;
}

}  // namespace

bool IsStrictJson(std::string_view text, int maxDepth) {
  Cursor cursor{text};
  // The open containers, innermost last: '{' or '['. Iterative, so depth
  // costs no stack.
  std::vector<char> open;
  // What the grammar wants next.
  enum class Want { kValue, kValueOrClose, kKeyOrClose, kKey, kCommaOrClose } want = Want::kValue;
  for (;;) {
    cursor.SkipSpace();
    if (want == Want::kCommaOrClose) {
      if (open.empty()) break;
      const char close = open.back() == '{' ? '}' : ']';
      if (cursor.Take(close)) {
        // `want` stays as it is: the closed container was itself a value of the one around it.
        open.pop_back();
        continue;
      }
      if (!cursor.Take(',')) return false;
      // After a comma a close is no longer accepted, which is what refuses "[1,]" and a comma
      // before "}".
      want = open.back() == '{' ? Want::kKey : Want::kValue;
      continue;
    }
    if (want == Want::kKeyOrClose || want == Want::kKey) {
      if (want == Want::kKeyOrClose && cursor.Take('}')) {
        open.pop_back();
        want = Want::kCommaOrClose;
        continue;
      }
      if (!ReadString(cursor, nullptr, nullptr)) return false;
      cursor.SkipSpace();
      if (!cursor.Take(':')) return false;
      want = Want::kValue;
      continue;
    }
    // A value, or (right after "[") the end of an empty array.
    if (want == Want::kValueOrClose && cursor.Take(']')) {
      open.pop_back();
      want = Want::kCommaOrClose;
      continue;
    }
    const char c = cursor.Peek();
    if (c == '{' || c == '[') {
      // With maxDepth 2, "[[" passes and a third "[" is refused; with 0 only a scalar passes.
      if (static_cast<int>(open.size()) >= maxDepth) return false;
      ++cursor.at;
      open.push_back(c);
      want = c == '{' ? Want::kKeyOrClose : Want::kValueOrClose;
      continue;
    }
    bool read = false;
    if (c == '"') {
      read = ReadString(cursor, nullptr, nullptr);
    } else if (c == 't') {
      read = ReadLiteral(cursor, "true");
    } else if (c == 'f') {
      read = ReadLiteral(cursor, "false");
    } else if (c == 'n') {
      read = ReadLiteral(cursor, "null");
    } else {
      // Whatever else comes lands here, the end of the text included, and ReadNumber refuses what
      // starts no number.
      read = ReadNumber(cursor);
    }
    if (!read) return false;
    want = Want::kCommaOrClose;
  }
  cursor.SkipSpace();
  return cursor.AtEnd();
}

EnvelopeError ParseEnvelope(std::string_view text, std::string& checksum, std::string& data) {
  Cursor cursor{text};
  bool wide = false;
  bool haveChecksum = false;
  bool haveData = false;
  cursor.SkipSpace();
  if (!cursor.Take('{')) return EnvelopeError::kNotAnEnvelope;
  cursor.SkipSpace();
  if (cursor.Take('}')) return EnvelopeError::kNotAnEnvelope;
  for (;;) {
    cursor.SkipSpace();
    std::string key;
    bool wideKey = false;
    if (!ReadString(cursor, &key, &wideKey)) return EnvelopeError::kNotAnEnvelope;
    cursor.SkipSpace();
    if (!cursor.Take(':')) return EnvelopeError::kNotAnEnvelope;
    cursor.SkipSpace();
    std::string value;
    if (!ReadString(cursor, &value, &wide)) return EnvelopeError::kNotAnEnvelope;
    // A key twice is no envelope of exactly two members.
    if (!wideKey && key == "checksum" && !haveChecksum) {
      // The outputs are filled as the members are read, so after an error they may already hold
      // new values.
      checksum = std::move(value);
      haveChecksum = true;
    } else if (!wideKey && key == "data" && !haveData) {
      data = std::move(value);
      haveData = true;
    } else {
      return EnvelopeError::kNotAnEnvelope;
    }
    cursor.SkipSpace();
    if (cursor.Take('}')) break;
    if (!cursor.Take(',')) return EnvelopeError::kNotAnEnvelope;
  }
  cursor.SkipSpace();
  if (!cursor.AtEnd() || !haveChecksum || !haveData) return EnvelopeError::kNotAnEnvelope;
  // The wide escape is reported only once the shape has proved right, so kNotAnEnvelope takes
  // precedence.
  return wide ? EnvelopeError::kWideEscape : EnvelopeError::kNone;
}

}  // namespace quellor::site
