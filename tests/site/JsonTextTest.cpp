/*
 * Checks two readers of JSON text. A table of texts pins down what IsStrictJson takes at a fixed
 * nesting limit, and two tests cover ParseEnvelope, which fills a checksum and a data string or
 * returns an error that tells a malformed envelope from an escape too wide for one byte.
 */
#include "site/JsonText.h"

#include <gtest/gtest.h>

namespace quellor::site {
namespace {

struct JsonCase {
  std::string text;
  bool strict;
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.text; }

class StrictJsonTest : public testing::TestWithParam<JsonCase> {};

// The 4 is the nesting limit for all the cases below.
TEST_P(StrictJsonTest, FollowsTheGrammar) { EXPECT_EQ(IsStrictJson(GetParam().text, 4), GetParam().strict); }

// Objects count towards the depth as arrays do: the text with keys a and b opens object, object,
// array, object, which is exactly 4. The last case passes its length of 3, since a plain literal
// would end at the zero byte and lose the closing quote.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrictJsonTest,
    testing::Values(JsonCase{"{}", true}, JsonCase{" [ ] \n", true}, JsonCase{"\"\"", true}, JsonCase{"0", true},
                    JsonCase{"-0.5e+10", true}, JsonCase{"[1,true,false,null,\"a\"]", true},
                    JsonCase{"{\"a\":{\"b\":[{}]}}", true}, JsonCase{"\"\\u00e9\\n\\/\"", true},
                    JsonCase{"\"\xd6\xd0\"", true},                             // GBK bytes
                    JsonCase{"[[[[]]]]", true}, JsonCase{"[[[[[]]]]]", false},  // depth 4 allowed, 5 not
                    JsonCase{"", false}, JsonCase{"{", false}, JsonCase{"{}{}", false}, JsonCase{"[1,]", false},
                    JsonCase{"{\"a\":1,}", false}, JsonCase{"{\"a\"}", false}, JsonCase{"{1:2}", false},
                    JsonCase{"01", false}, JsonCase{"1.", false}, JsonCase{".5", false}, JsonCase{"1e", false},
                    JsonCase{"+1", false}, JsonCase{"NaN", false}, JsonCase{"tru", false}, JsonCase{"\"a\tb\"", false},
                    JsonCase{"\"\\x41\"", false}, JsonCase{"\"\\u12\"", false}, JsonCase{"/**/{}", false},
                    JsonCase{"\"unterminated", false}, JsonCase{std::string("\"\0\"", 3), false}));

// The two bytes D6 D0 arrive one as an escape and one raw, and must end up side by side in the
// output.
TEST(EnvelopeTest, ReadsBothMembersInAnyOrderWithEachEscapeOneByte) {
  std::string checksum, data;
  ASSERT_EQ(ParseEnvelope(" { \"data\" : \"a\\u0016\\u00d6\xd0\\n\" , \"checksum\":\"c\\u0061\" }\n", checksum, data),
            EnvelopeError::kNone);
  EXPECT_EQ(checksum, "ca");
  EXPECT_EQ(data, "a\x16\xd6\xd0\n");
}

// Covers absent, repeated and non-string members, trailing text and a trailing comma.
TEST(EnvelopeTest, RefusesAnythingElse) {
  std::string checksum, data;
  for (const std::string text :
       {"", "{}", "[]", "{\"checksum\":\"a\"}", "{\"checksum\":\"a\",\"data\":1}",
        "{\"checksum\":\"a\",\"data\":\"b\",\"data\":\"b\"}", "{\"checksum\":\"a\",\"data\":\"b\"}x",
        "{\"checksum\":\"a\",\"data\":\"b\",}", "{\"chec\\u006bsum\":\"a\",\"dat\":\"b\"}"}) {
    EXPECT_EQ(ParseEnvelope(text, checksum, data), EnvelopeError::kNotAnEnvelope) << text;
  }
  // Hex 0100 is 256, one more than a byte can hold, and has an error of its own.
  EXPECT_EQ(ParseEnvelope("{\"checksum\":\"a\",\"data\":\"\\u0100\"}", checksum, data), EnvelopeError::kWideEscape);
}

}  // namespace
}  // namespace quellor::site
