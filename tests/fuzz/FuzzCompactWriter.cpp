// The compact writer against JsonCpp's reader: whatever JsonCpp parses is
// written as one line with one final line feed, and reads back as the same
// value (numbers by value, since "1.0" comes back as the integer 1).

#include "submit/CompactJsonWriter.h"

#include <json/reader.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool Parse(const char* begin, const char* end, Json::Value& value) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = 200;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  try {
    return reader->parse(begin, end, &value, nullptr);
  } catch (const std::exception&) {
    return false;
  }
}

// Equal as JSON: numbers by value ("-0.0" reads back as the integer 0),
// everything else exactly.
bool SameValue(const Json::Value& a, const Json::Value& b) {
  if (a.type() == Json::realValue || b.type() == Json::realValue) {
    return a.isNumeric() && b.isNumeric() && a.asDouble() == b.asDouble();
  }
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.isObject()) {
    for (auto member = a.begin(); member != a.end(); ++member) {
      const char* end = nullptr;
      const char* key = member.memberName(&end);
      const Json::Value* other = b.find(key, end);
      if (!other || !SameValue(*member, *other)) return false;
    }
    return true;
  }
  if (a.isArray()) {
    for (Json::ArrayIndex i = 0; i < a.size(); ++i) {
      if (!SameValue(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  Json::Value value;
  const char* text = reinterpret_cast<const char*>(data);
  if (!Parse(text, text + size, value)) return 0;
  const std::string written = quellor::WriteCompactJson(value);
  // One line: every byte below 0x20 escaped, one line feed at the end.
  if (written.empty() || written.back() != '\n') std::abort();
  for (size_t i = 0; i + 1 < written.size(); ++i) {
    if (static_cast<unsigned char>(written[i]) < 0x20) std::abort();
  }
  Json::Value again;
  if (!Parse(written.data(), written.data() + written.size(), again)) std::abort();
  if (!SameValue(value, again)) std::abort();
  return 0;
}
