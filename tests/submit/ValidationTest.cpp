#include "submit/Validation.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace quellor {
namespace {

struct ValidationCase {
  std::string text;
  bool accepted;
};

void PrintTo(const ValidationCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" " << (c.accepted ? "accepted" : "rejected");
}

class PhoneRuleTest : public testing::TestWithParam<ValidationCase> {};

TEST_P(PhoneRuleTest, AcceptsExactlyTheRule) { EXPECT_EQ(ValidatePhoneNumber(GetParam().text), GetParam().accepted); }

INSTANTIATE_TEST_SUITE_P(Cases, PhoneRuleTest,
                         testing::Values(ValidationCase{"13012345678", true}, ValidationCase{"14012345678", true},
                                         ValidationCase{"15999999999", true}, ValidationCase{"18800000000", true},
                                         ValidationCase{"16612345678", true}, ValidationCase{"17712345678", true},
                                         ValidationCase{"19912345678", true}, ValidationCase{"13912345678", true},
                                         ValidationCase{"1|012345678", false}, ValidationCase{"1|912345678", false},
                                         ValidationCase{"12012345678", false}, ValidationCase{"10012345678", false},
                                         ValidationCase{"1:012345678", false}, ValidationCase{"1/012345678", false},
                                         ValidationCase{"23012345678", false}, ValidationCase{"1301234567", false},
                                         ValidationCase{"130123456789", false}, ValidationCase{" 13012345678", false},
                                         ValidationCase{"13012345678 ", false}, ValidationCase{"+8613012345678", false},
                                         ValidationCase{"1301234567a", false}, ValidationCase{"1a012345678", false},
                                         ValidationCase{"1|01234567|", false}, ValidationCase{"130-1234-5678", false},
                                         ValidationCase{"", false},
                                         // A full-width digit is not an ASCII digit.
                                         ValidationCase{"1301234567\xef\xbc\x98", false}));

class EmailRuleTest : public testing::TestWithParam<ValidationCase> {};

TEST_P(EmailRuleTest, AcceptsExactlyTheRule) { EXPECT_EQ(ValidateEmail(GetParam().text), GetParam().accepted); }

INSTANTIATE_TEST_SUITE_P(
    Cases, EmailRuleTest,
    testing::Values(ValidationCase{"a@b.cd", true},    // the shortest accepted text
                    ValidationCase{"a@b.c.d", true},   // the two last letters split by a full stop
                    ValidationCase{"x.a@b.cd", true},  // the run starts after the full stop
                    ValidationCase{"  a@b.cd  ", true}, ValidationCase{"<a@b.cd>", true},
                    ValidationCase{"a@b.cd\x16", true},  // Ctrl+V after an address
                    ValidationCase{"my mail+tag@qq.com", true}, ValidationCase{"First_Last9@Mail.Example.com", true},
                    ValidationCase{"_@1.23", true}, ValidationCase{"a@b.c.d.e", true},
                    ValidationCase{"a@b.cd.", true},  // the run may end before the rest
                    ValidationCase{"@@a@b.cd", true}, ValidationCase{"a@b@c.de", true}, ValidationCase{"a@b.c", false},
                    ValidationCase{"ab@cd", false}, ValidationCase{"@b.cd", false}, ValidationCase{"a@.cd", false},
                    ValidationCase{"a@b..cd", false}, ValidationCase{"a@b.c.", false}, ValidationCase{"a.@b.cd", false},
                    ValidationCase{"a-@b.cd", false}, ValidationCase{"a@b_c.de", false},
                    // A hyphen inside a domain label, between letters or digits.
                    ValidationCase{"li.ming@my-mail.com", true}, ValidationCase{"a@b-c.de", true},
                    ValidationCase{"a@b.c-d", true}, ValidationCase{"x@xn--fiqs8s.cn", true},
                    ValidationCase{"a@b.cd-", true},  // the run ends before the hyphen
                    ValidationCase{"a@-b.cn", false}, ValidationCase{"a@b-.cn", false}, ValidationCase{"a@b.-cd", false},
                    ValidationCase{"a@b.c-", false}, ValidationCase{"a@b.c-.d", false}, ValidationCase{"a@b-", false},
                    ValidationCase{"a @b.cd", false},
                    ValidationCase{"a@b.c d", false}, ValidationCase{"a@b.c..d", false}, ValidationCase{"", false},
                    ValidationCase{"\xe5\xbc\xa0@b.cd", false}));

// Every text over a small alphabet, up to seven characters, judged by the
// direct code and by std::regex running the same patterns (the e-mail
// pattern's braces only group).
TEST(ValidationRules, AgreeWithThePatternsOnEveryShortText) {
  const std::regex email("[a-zA-Z0-9_]+@[a-zA-Z0-9]+(-+[a-zA-Z0-9]+)*[.][a-zA-Z0-9]+([.]|-+)?[a-zA-Z0-9]+");
  const std::regex phone("^1[3-9][0-9]{9}$");
  const std::string alphabet = "a_@.- ";
  std::string text;
  int disagreements = 0;
  for (std::size_t length = 0; length <= 7; ++length) {
    std::vector<std::size_t> digits(length, 0);
    while (true) {
      text.assign(length, ' ');
      for (std::size_t i = 0; i < length; ++i) text[i] = alphabet[digits[i]];
      if (ValidateEmail(text) != std::regex_search(text, email) && ++disagreements < 5) {
        ADD_FAILURE() << "e-mail rule disagrees on \"" << text << '"';
      }
      std::size_t i = 0;
      while (i < length && ++digits[i] == alphabet.size()) digits[i++] = 0;
      if (i == length) break;
    }
  }
  for (const std::string phoneAlphabet : {"13", "8|1", "1a", "17", "92"}) {
    // Eleven characters over a tiny alphabet covers every rule position.
    const std::size_t length = 11;
    std::vector<std::size_t> digits(length, 0);
    while (true) {
      text.assign(length, ' ');
      for (std::size_t i = 0; i < length; ++i) text[i] = phoneAlphabet[digits[i]];
      if (ValidatePhoneNumber(text) != std::regex_search(text, phone) && ++disagreements < 5) {
        ADD_FAILURE() << "phone rule disagrees on \"" << text << '"';
      }
      std::size_t i = 0;
      while (i < length && ++digits[i] == phoneAlphabet.size()) digits[i++] = 0;
      if (i == length) break;
    }
  }
  EXPECT_EQ(disagreements, 0);
}

}  // namespace
}  // namespace quellor
