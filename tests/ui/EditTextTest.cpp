// What the text field does with its text apart from any window: where
// word-wise moves stop on either desktop, what a double click takes as a
// word, and how a pasted phone number is read.
#include "ui/TranslucentEditText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellor::edit_text {
namespace {

// Every stop of repeated Ctrl+Right from the start and of Ctrl+Left from
// the end.
std::vector<std::size_t> StopsRight(std::string_view text, WordMoves moves) {
  std::vector<std::size_t> stops;
  for (std::size_t at = 0; at < text.size();) stops.push_back(at = NextWordStop(text, at, moves));
  return stops;
}
std::vector<std::size_t> StopsLeft(std::string_view text, WordMoves moves) {
  std::vector<std::size_t> stops;
  for (std::size_t at = text.size(); at > 0;) stops.push_back(at = PreviousWordStop(text, at, moves));
  return stops;
}

struct WordCase {
  const char* text;
  WordMoves moves;
  std::vector<std::size_t> right;
  std::vector<std::size_t> left;
};

class WordStopTest : public testing::TestWithParam<WordCase> {};

TEST_P(WordStopTest, StopsAtEveryPunctuationOfAnAddress) {
  EXPECT_EQ(StopsRight(GetParam().text, GetParam().moves), GetParam().right);
  EXPECT_EQ(StopsLeft(GetParam().text, GetParam().moves), GetParam().left);
}

using Stops = std::vector<std::size_t>;
INSTANTIATE_TEST_SUITE_P(Cases, WordStopTest,
                         testing::Values(
                             // GTK: on to the end of the next word, back to the start of a word.
                             WordCase{"li.ming@my-mail.com", WordMoves::ToWordEnd, Stops{2, 7, 10, 15, 19},
                                      Stops{16, 11, 8, 3, 0}},
                             WordCase{"player_1@qq.com", WordMoves::ToWordEnd, Stops{6, 8, 11, 15}, Stops{12, 9, 7, 0}},
                             WordCase{"my mail", WordMoves::ToWordEnd, Stops{2, 7}, Stops{3, 0}},
                             // Windows: on to the start of the next word, each run of
                             // punctuation a word of its own, the spaces after a word with it.
                             WordCase{"li.ming@my-mail.com", WordMoves::ToWordStart,
                                      Stops{2, 3, 7, 8, 10, 11, 15, 16, 19}, Stops{16, 15, 11, 10, 8, 7, 3, 2, 0}},
                             WordCase{"my mail", WordMoves::ToWordStart, Stops{3, 7}, Stops{3, 0}},
                             WordCase{"a..b", WordMoves::ToWordStart, Stops{1, 3, 4}, Stops{3, 1, 0}}));

TEST(WordAround, IsTheWordOrTheRunOfSeparatorsUnderThePointer) {
  const std::string_view address = "li.ming@my-mail.com";
  struct Row {
    std::size_t at;
    std::size_t first, last;
  };
  for (const Row& row : {Row{0, 0, 2}, Row{1, 0, 2}, Row{2, 2, 3}, Row{5, 3, 7}, Row{7, 7, 8}, Row{12, 11, 15},
                         Row{18, 16, 19}, Row{40, 16, 19}}) {
    EXPECT_EQ(WordAround(address, row.at), std::make_pair(row.first, row.last)) << row.at;
  }
  EXPECT_EQ(WordAround("", 0), std::make_pair(std::size_t{0}, std::size_t{0}));
}

struct PhoneCase {
  const char* pasted;
  const char* taken;
};

class PastedPhoneNumberTest : public testing::TestWithParam<PhoneCase> {};

TEST_P(PastedPhoneNumberTest, IsTakenAsItsElevenDigits) {
  EXPECT_EQ(NormalisePastedPhoneNumber(GetParam().pasted), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PastedPhoneNumberTest,
    testing::Values(PhoneCase{"13800138000", "13800138000"}, PhoneCase{"138 0013 8000", "13800138000"},
                    PhoneCase{"138-0013-8000", "13800138000"}, PhoneCase{"+86 138 0013 8000", "13800138000"},
                    PhoneCase{"+8613800138000", "13800138000"}, PhoneCase{"0086 138 0013 8000", "13800138000"},
                    PhoneCase{"008613800138000", "13800138000"}, PhoneCase{"86 138 0013 8000", "13800138000"},
                    PhoneCase{"(+86) 138.0013.8000", "13800138000"},
                    // No-break and ideographic spaces, a dash and full-width digits of a contact card.
                    PhoneCase{"138\xc2\xa0"
                              "0013\xe3\x80\x80"
                              "8000",
                              "13800138000"},
                    PhoneCase{"138\xe2\x80\x93"
                              "0013 8000",
                              "13800138000"},
                    PhoneCase{"\xef\xbc\x91\xef\xbc\x93\xef\xbc\x98 0013 8000", "13800138000"},
                    // Part of a number: its digits, without the separators.
                    PhoneCase{"0013 8000", "00138000"},
                    // Another country's number, or text that is no number, stays for the rule to judge.
                    PhoneCase{"+1 555 0100", "+1 555 0100"}, PhoneCase{"+86 555 0100", "+86 555 0100"},
                    PhoneCase{"tel: 138 0013 8000", "tel: 138 0013 8000"}, PhoneCase{"138+0013", "138+0013"},
                    PhoneCase{"", ""}));

}  // namespace
}  // namespace quellor::edit_text
