#include "submit/CompactJsonWriter.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <string>

namespace quellor {
namespace {

Json::Value String(std::string text) { return Json::Value(text); }

struct WriterCase {
  const char* name;
  Json::Value value;
  std::string text;  // without the final line feed
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class CompactJsonWriterTest : public testing::TestWithParam<WriterCase> {};

TEST_P(CompactJsonWriterTest, WritesExactText) {
  EXPECT_EQ(WriteCompactJson(GetParam().value), GetParam().text + "\n");
}

Json::Value MakeObject(std::initializer_list<std::pair<const char*, Json::Value>> members) {
  Json::Value object(Json::objectValue);
  for (const auto& [key, member] : members) object[key] = member;
  return object;
}

Json::Value MakeArray(std::initializer_list<Json::Value> elements) {
  Json::Value array(Json::arrayValue);
  for (const auto& element : elements) array.append(element);
  return array;
}

INSTANTIATE_TEST_SUITE_P(
    Values, CompactJsonWriterTest,
    testing::Values(WriterCase{"Null", Json::Value(), "null"}, WriterCase{"EmptyString", String(""), R"("")"},
                    WriterCase{"EmptyObject", Json::Value(Json::objectValue), "{}"},
                    WriterCase{"EmptyArray", Json::Value(Json::arrayValue), "[]"},
                    WriterCase{"NegativeInt", Json::Value(-1), "-1"},
                    WriterCase{"IntMin", Json::Value(Json::Int(-2147483647 - 1)), "-2147483648"},
                    WriterCase{"UnsignedMax", Json::Value(Json::UInt(4294967295u)), "4294967295"},
                    WriterCase{"Bools", MakeArray({true, false}), "[true,false]"},
                    WriterCase{"QuoteAndBackslash", String("a\"b\\c"), R"("a\"b\\c")"},
                    WriterCase{"NamedEscapes", String("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
                    WriterCase{"OtherControlsUpperHex", String("\x01\x0b\x16\x1f"), R"("\u0001\u000B\u0016\u001F")"},
                    WriterCase{"SlashAndDeleteUnchanged", String("a/b\x7f"), "\"a/b\x7f\""},
                    WriterCase{"HighBytesUnchanged", String("\xd6\xd0\xce\xc4 \xe4\xb8\xad"),
                               "\"\xd6\xd0\xce\xc4 \xe4\xb8\xad\""},
                    WriterCase{"NestedArrayOfObjects", MakeArray({MakeObject({{"b", 1}, {"a", "x"}}), Json::Value()}),
                               R"([{"a":"x","b":1},null])"}),
    [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

TEST(CompactJsonWriter, KeysInByteOrderWhateverTheInsertionOrder) {
  Json::Value report(Json::objectValue);
  report["cpu"]["name"] = "x";
  report["Win32_VideoController"][0]["Caption"] = "gpu";
  report["PlayerInfo"]["PhoneNumber"] = "13800000000";
  report["PlayerInfo"]["Email"] = "a@b.cn";
  report["DiskDriver"]["SerialNumber"] = "S";
  report["DirectX"]["Version"] = "9";
  report["\xe4"] = 0;  // a key byte above 0x7F sorts after every ASCII key
  EXPECT_EQ(WriteCompactJson(report), R"({"DirectX":{"Version":"9"},"DiskDriver":{"SerialNumber":"S"},)"
                                      R"("PlayerInfo":{"Email":"a@b.cn","PhoneNumber":"13800000000"},)"
                                      R"("Win32_VideoController":[{"Caption":"gpu"}],"cpu":{"name":"x"},)"
                                      "\"\xe4\":0}\n");
}

TEST(CompactJsonWriter, KeysAreEscapedLikeStrings) {
  Json::Value object(Json::objectValue);
  object["a\"\n"] = 1;
  EXPECT_EQ(WriteCompactJson(object), "{\"a\\\"\\n\":1}\n");
}

TEST(CompactJsonWriter, EmbeddedZeroByteIsEscaped) {
  EXPECT_EQ(WriteCompactJson(Json::Value(std::string("a\0b", 3))), "\"a\\u0000b\"\n");
}

TEST(CompactJsonWriter, TextReadsBackToTheSameValue) {
  Json::Value value;
  value["data"] = "{\"x\":[1,2]}\n";
  value["checksum"] = "0123456789abcdef0123456789abcdef";
  value["n"] = -7;
  Json::Value parsed;
  ASSERT_TRUE(Json::Reader().parse(WriteCompactJson(value), parsed));
  EXPECT_EQ(parsed, value);
}

}  // namespace
}  // namespace quellor
