/*
 * Runs tables of phone numbers and email addresses through AcceptsPhoneNumber and AcceptsEmail.
 * Each case is checked against its expected answer and then against the tool's own validator, so
 * that a text the tool lets through is not turned away by the site.
 */
#include "site/PlayerRules.h"

#include <gtest/gtest.h>

#include "submit/Validation.h"

namespace quellor::site {
namespace {

struct TextCase {
  std::string text;
  bool accepted;
};

// The quotes make an empty text and leading spaces visible in a failure message.
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class PhoneRuleTest : public testing::TestWithParam<TextCase> {};

// The second check runs one way only: the site may accept more than ValidatePhoneNumber does, but
// not less.
TEST_P(PhoneRuleTest, AcceptsWhatAnyCopyAccepts) {
  EXPECT_EQ(AcceptsPhoneNumber(GetParam().text), GetParam().accepted);
  // Whatever today's tool accepts, the site accepts.
  if (ValidatePhoneNumber(GetParam().text)) {
    EXPECT_TRUE(AcceptsPhoneNumber(GetParam().text));
  }
}

// An accepted text is 11 characters long from its first to its last, with nothing trimmed. The bar
// case has 1, the bar and nine digits; with two bars the text is 12 long and fails.
INSTANTIATE_TEST_SUITE_P(
    Texts, PhoneRuleTest,
    testing::Values(TextCase{"13800138000", true}, TextCase{"14500000000", true}, TextCase{"15912345678", true},
                    TextCase{"18612345678", true},
                    // Today's copies: 16x, 17x, 19x too.
                    TextCase{"16612345678", true}, TextCase{"17712345678", true}, TextCase{"19912345678", true},
                    // The first copies' set "[3|4|5|8]" holds the bar.
                    TextCase{"1|123456789", true}, TextCase{"12800138000", false}, TextCase{"10800138000", false},
                    TextCase{"23800138000", false}, TextCase{"1380013800", false}, TextCase{"138001380000", false},
                    TextCase{" 13800138000", false}, TextCase{"+8613800138000", false}, TextCase{"1380013800a", false},
                    TextCase{"1||123456789", false}, TextCase{"", false}));

class EmailRuleTest : public testing::TestWithParam<TextCase> {};

// As with phone numbers, a text that ValidateEmail refuses is held to the table's answer alone.
TEST_P(EmailRuleTest, AcceptsWhatAnyCopyAccepts) {
  EXPECT_EQ(AcceptsEmail(GetParam().text), GetParam().accepted);
  if (ValidateEmail(GetParam().text)) {
    EXPECT_TRUE(AcceptsEmail(GetParam().text));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EmailRuleTest,
    testing::Values(TextCase{"a@b.cn", true}, TextCase{"a@b.c.d", true}, TextCase{"x.a@b.cn", true},
                    TextCase{"  see a@b.cn please", true}, TextCase{"li.lei_01@mail.example.cn", true},
                    // The widened rule: hyphens between two letters or digits of a domain label.
                    TextCase{"li.ming@my-mail.com", true}, TextCase{"a@b.c-d", true}, TextCase{"a@b-c-d.e-f", true},
                    TextCase{"a@-b.cn", false}, TextCase{"a@b-.cn", false}, TextCase{"a@b_c.de", false},
                    TextCase{"a@xn--fiqs8s.cn", true}, TextCase{"a@b.c--d", true}, TextCase{"a@b-.c-d", false},
                    TextCase{"a@b.c-", false}, TextCase{"a@b.-c", false}, TextCase{"a@b.c", false},
                    TextCase{"ab@cd", false}, TextCase{"@b.cn", false}, TextCase{"a@.cn", false},
                    TextCase{"a@b..cd", false}, TextCase{"", false}, TextCase{"-@b.cn", false}));

}  // namespace
}  // namespace quellor::site
