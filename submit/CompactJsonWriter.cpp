#include "submit/CompactJsonWriter.h"

#include <charconv>
#include <cstdio>

namespace quellor {

namespace {

void AppendInteger(std::string& out, auto number) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  (void)error;  // 24 bytes hold any 64-bit integer.
  out.append(buffer, end);
}

void AppendReal(std::string& out, double number) {
  // The report holds no real numbers; this keeps the writer total.
  char buffer[32];
  int length = std::snprintf(buffer, sizeof buffer, "%.17g", number);
  out.append(buffer, static_cast<size_t>(length));
}

}  // namespace

void AppendQuotedJsonString(std::string& out, const char* begin, const char* end) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  out.push_back('"');
  const char* run = begin;  // start of bytes copied unchanged
  for (const char* p = begin; p != end; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(run, p);
    run = p + 1;
    switch (byte) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
        out.append(escape, sizeof escape);
      }
    }
  }
  out.append(run, end);
  out.push_back('"');
}

void AppendCompactJson(std::string& out, const Json::Value& value) {
  switch (value.type()) {
    case Json::nullValue: out.append("null"); break;
    case Json::intValue: AppendInteger(out, value.asLargestInt()); break;
    case Json::uintValue: AppendInteger(out, value.asLargestUInt()); break;
    case Json::realValue: AppendReal(out, value.asDouble()); break;
    case Json::booleanValue: out.append(value.asBool() ? "true" : "false"); break;
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      if (value.getString(&begin, &end)) {
        AppendQuotedJsonString(out, begin, end);
      } else {
        out.append("\"\"");
      }
      break;
    }
    case Json::arrayValue: {
      out.push_back('[');
      const Json::ArrayIndex size = value.size();
      for (Json::ArrayIndex index = 0; index < size; ++index) {
        if (index != 0) out.push_back(',');
        AppendCompactJson(out, value[index]);
      }
      out.push_back(']');
      break;
    }
    case Json::objectValue: {
      // JsonCpp keeps members in a map ordered by memcmp of the keys, which is
      // exactly the byte order the text needs.
      out.push_back('{');
      bool first = true;
      for (auto member = value.begin(); member != value.end(); ++member) {
        if (!first) out.push_back(',');
        first = false;
        const char* keyEnd = nullptr;
        const char* keyBegin = member.memberName(&keyEnd);
        AppendQuotedJsonString(out, keyBegin, keyEnd);
        out.push_back(':');
        AppendCompactJson(out, *member);
      }
      out.push_back('}');
      break;
    }
  }
}

std::string WriteCompactJson(const Json::Value& value) {
  std::string out;
  out.reserve(256);
  AppendCompactJson(out, value);
  out.push_back('\n');
  return out;
}

}  // namespace quellor
