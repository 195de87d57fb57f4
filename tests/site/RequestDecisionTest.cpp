/*
 * Follows a request from its raw method and target through DecideRequest to a Decision, which
 * names a page, carries a submission to store, or gives a refusal with its reason. Helpers from
 * SiteRequests.h build the targets: whole tool requests, envelopes with free text, and reports
 * that are signed. The refusal tables work inward through the query, the player's contact, the
 * envelope and the report, and the cases deeper in are built to pass the outer checks. Tests for
 * accepted requests close the round, so a rule made too strict shows up as well.
 */
#include "site/RequestDecision.h"

#include <gtest/gtest.h>

#include "tests/site/SiteRequests.h"

namespace quellor::site {
namespace {

using namespace testing_requests;

// Changes the first occurrence only. A text that is not found is reported, since otherwise a case
// would quietly test the unaltered request.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(RequestDecisionTest, StoresTheToolsRequestWithoutItsPersonalParts) {
  const std::string target = ToolTarget();
  const Decision decision = DecideRequest("GET", target, TestSettings());
  // ASSERT, because the checks below read a submission that only a stored request has.
  ASSERT_EQ(decision.outcome, Outcome::kStore) << ReasonLine(decision.refusal);
  const Submission& submission = decision.submission;
  // The key is the hash of the query exactly as sent, still percent-encoded and without the
  // question mark.
  EXPECT_EQ(submission.requestKey, Sha256Of(target.substr(target.find('?') + 1)));
  EXPECT_EQ(submission.phoneNumber, "13800138000");
  EXPECT_EQ(submission.email, "player_1@qq.com");
  // The machine is identified by a keyed hash of the disk serial, so equal serials match while the
  // serial itself is not kept.
  EXPECT_EQ(submission.machineId, HmacSha256(kMachineKey, "WD-WCC4N1234567"));
  // No contact and no serial in the text that the survey reads.
  EXPECT_EQ(submission.reportText.find("PlayerInfo"), std::string::npos);
  EXPECT_EQ(submission.reportText.find("13800138000"), std::string::npos);
  EXPECT_EQ(submission.reportText.find("WD-WCC4N1234567"), std::string::npos);
  // The serial's parent object stays, empty, so the shape of the report is preserved.
  EXPECT_TRUE(submission.reportText.starts_with("{\"DirectX\":{\"Version\":\"4.09.00.0904\"},\"DiskDriver\":{},"))
      << submission.reportText;
  // GBK bytes kept as they came.
  EXPECT_NE(submission.reportText.find("\xd6\xd0\xce\xc4\xb0\xe6"), std::string::npos);

  const ReportColumns& columns = submission.columns;
  EXPECT_EQ(columns.osCaption, "Microsoft Windows 10 \xd6\xd0\xce\xc4\xb0\xe6");
  EXPECT_EQ(columns.osArchitecture, "64 \xce\xbb");
  EXPECT_EQ(columns.cpuName, "Intel(R) Core(TM) i7-7700 CPU @ 3.60GHz");
  EXPECT_EQ(columns.cpuClockMhz, 3600);
  EXPECT_EQ(columns.logicalProcessors, 8);
  // This is 16 GiB summed over the two modules counted below.
  EXPECT_EQ(columns.memoryTotal, 17179869184);
  EXPECT_EQ(columns.memoryModules, 2);
  EXPECT_EQ(columns.directxVersion, "4.09.00.0904");
  ASSERT_EQ(columns.adapters.size(), 2u);
  // 2 GiB as a negative 32-bit number, kept as it was sent.
  EXPECT_EQ(columns.adapters[0].adapterRam, -2147483648LL);
  EXPECT_EQ(columns.adapters[1].caption, "Intel(R) HD Graphics \xcf\xd4\xbf\xa8");
  EXPECT_EQ(columns.adapters[1].videoMemoryType, 2);
}

// The target's default random number is 1234. The same bytes give the same key, which lets a store
// recognise a retry, while 1235 alone is enough to make a new submission.
TEST(RequestDecisionTest, ARetryIsTheSameKeyAndAnotherNumberAnotherKey) {
  const Decision first = DecideRequest("GET", ToolTarget(), TestSettings());
  const Decision retry = DecideRequest("GET", ToolTarget(), TestSettings());
  const Decision other =
      DecideRequest("GET", ToolTarget(kReportJson, "13800138000", "player_1@qq.com", 1235), TestSettings());
  ASSERT_EQ(first.outcome, Outcome::kStore);
  EXPECT_EQ(first.submission.requestKey, retry.submission.requestKey);
  EXPECT_NE(first.submission.requestKey, other.submission.requestKey);
}

TEST(RequestDecisionTest, AFailedDetectionIsStoredWithoutColumnsOrMachine) {
  // The tool sends the failure form as an object holding PlayerInfo alone.
  const Decision decision = DecideRequest("GET", ToolTarget("\"\""), TestSettings());
  ASSERT_EQ(decision.outcome, Outcome::kStore) << ReasonLine(decision.refusal);
  // PlayerInfo was the sole member, so dropping it leaves an empty object and the line feed.
  EXPECT_EQ(decision.submission.reportText, "{}\n");
  EXPECT_FALSE(decision.submission.machineId);
  // Compared with a default-made ReportColumns, so a column filled by mistake fails here whichever
  // it is.
  EXPECT_EQ(decision.submission.columns, ReportColumns{});
}

// The member is present but empty. Hashing it would give all machines without a serial the same
// id, so there must be no id at all.
TEST(RequestDecisionTest, AnEmptySerialGivesNoMachine) {
  const std::string report = Replace(kReportJson, "WD-WCC4N1234567", "");
  const Decision decision = DecideRequest("GET", ToolTarget(report), TestSettings());
  ASSERT_EQ(decision.outcome, Outcome::kStore);
  EXPECT_FALSE(decision.submission.machineId);
}

// A row that expects a page has Refusal::kNone, which lets one test body compare both fields for
// all rows.
struct PageCase {
  std::string method;
  std::string target;
  Outcome outcome;
  Refusal refusal;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.method << " " << c.target; }

class PageDecisionTest : public testing::TestWithParam<PageCase> {};

TEST_P(PageDecisionTest, Decides) {
  const Decision decision = DecideRequest(GetParam().method, GetParam().target, TestSettings());
  EXPECT_EQ(decision.outcome, GetParam().outcome);
  EXPECT_EQ(decision.refusal, GetParam().refusal) << ReasonLine(decision.refusal);
  // The headOnly flag is compared for served pages alone; the table makes no statement about it
  // for refusals.
  if (decision.outcome != Outcome::kRefused) {
    EXPECT_EQ(decision.headOnly, GetParam().method == "HEAD");
  }
}

// Paths are compared byte for byte: a missing final slash, upper case, or %70 in place of p is not
// found, and a page with a query is not found either. A target with scheme and host in front leads
// to the same page as the bare path. For the submission path the method is judged before the
// query, so a POST without a query is a wrong method, while a GET without one is a malformed
// query.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageDecisionTest,
    testing::Values(PageCase{"GET", "/quellor/", Outcome::kHomePage, Refusal::kNone},
                    PageCase{"HEAD", "/quellor/", Outcome::kHomePage, Refusal::kNone},
                    PageCase{"GET", "/quellor/pztest/success.html", Outcome::kSuccessPage, Refusal::kNone},
                    PageCase{"GET", "https://game.example/quellor/pztest/success.html", Outcome::kSuccessPage,
                             Refusal::kNone},
                    PageCase{"HEAD", "/quellor/pztest/success.html", Outcome::kSuccessPage, Refusal::kNone},
                    PageCase{"GET", "/quellor/pztest/success.html?x=1", Outcome::kRefused, Refusal::kNotFound},
                    PageCase{"GET", "/quellor/?x", Outcome::kRefused, Refusal::kNotFound},
                    PageCase{"GET", "/", Outcome::kRefused, Refusal::kNotFound},
                    PageCase{"GET", "/pztest/?a=b", Outcome::kRefused, Refusal::kNotFound},
                    PageCase{"GET", "/quellor/pztest", Outcome::kRefused, Refusal::kNotFound},
                    PageCase{"GET", "/quellor/PZTEST/", Outcome::kRefused, Refusal::kNotFound},
                    PageCase{"GET", "/quellor/%70ztest/?a=b", Outcome::kRefused, Refusal::kNotFound},
                    PageCase{"POST", "/quellor/", Outcome::kRefused, Refusal::kMethodNotAllowed},
                    PageCase{"POST", "/quellor/pztest/", Outcome::kRefused, Refusal::kMethodNotAllowed},
                    // A HEAD would store a submission that nobody is told about.
                    PageCase{"HEAD", "/quellor/pztest/?a=b", Outcome::kRefused, Refusal::kMethodNotAllowed},
                    PageCase{"GET", "/quellor/pztest/", Outcome::kRefused, Refusal::kMalformedQuery},
                    PageCase{"GET", "/quellor/pztest/?", Outcome::kRefused, Refusal::kMalformedQuery}));

// The limit counts the whole target, so the prefix is subtracted from the padding. At exactly the
// limit the request passes the length check and is refused for its incomplete query; one byte more
// gives kTargetTooLong, which maps to HTTP status 414.
TEST(RequestDecisionTest, ReadsTargetsUpTo16KiB) {
  const std::string prefix = "/quellor/pztest/?PhoneNumber=";
  EXPECT_EQ(DecideRequest("GET", prefix + std::string(kMaxTargetBytes - prefix.size(), '1'), TestSettings()).refusal,
            Refusal::kMalformedQuery);
  EXPECT_EQ(
      DecideRequest("GET", prefix + std::string(kMaxTargetBytes + 1 - prefix.size(), '1'), TestSettings()).refusal,
      Refusal::kTargetTooLong);
  EXPECT_EQ(RefusalStatus(Refusal::kTargetTooLong), 414);
}

// The name stands for the case in failure messages, where the long encoded target would be
// unreadable.
struct RefusalCase {
  std::string name;
  std::string target;
  Refusal refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

// Shared by the four tables below. The exact reason is compared, so a request refused by an
// earlier check than the intended one fails the test.
TEST_P(RefusalTest, RefusesWithItsReason) {
  const Decision decision = DecideRequest("GET", GetParam().target, TestSettings());
  EXPECT_EQ(decision.outcome, Outcome::kRefused);
  EXPECT_EQ(decision.refusal, GetParam().refusal) << ReasonLine(decision.refusal);
}

// The complete request that the first test shows to be stored. Cases derive from it by one small
// change, so that change is what causes the refusal.
const std::string kGood = ToolTarget();
const std::string kEmptyReport = "{";  // WithPlayer closes it

// The query must hold its four keys once each, in the tool's order and spelled without escapes;
// %4e is the letter N, yet the encoded key is refused. The cut escape loses its last digit,
// leaving %0 right before the ampersand. For md, 32768 is one past 32767, and a leading zero, a
// sign or an empty value is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Query, RefusalTest,
    testing::Values(RefusalCase{"part_without_equals", Replace(kGood, "&md=1234", "&md"), Refusal::kMalformedQuery},
                    RefusalCase{"key_twice", kGood + "&md=1", Refusal::kMalformedQuery},
                    RefusalCase{"extra_key", kGood + "&x=1", Refusal::kMalformedQuery},
                    RefusalCase{"missing_key", Replace(kGood, "&md=1234", ""), Refusal::kMalformedQuery},
                    RefusalCase{"keys_reordered", "/quellor/pztest/?Email=a%40b.cn&PhoneNumber=13800138000&data=x&md=1",
                                Refusal::kMalformedQuery},
                    RefusalCase{"encoded_key", Replace(kGood, "?PhoneNumber=", "?Phone%4eumber="),
                                Refusal::kMalformedQuery},
                    RefusalCase{"bad_escape", Replace(kGood, "&md=1234", "&md=%zz"), Refusal::kBadEscape},
                    RefusalCase{"cut_escape", Replace(kGood, "%7d%0a&md", "%7d%0&md"), Refusal::kBadEscape},
                    RefusalCase{"md_too_large", Replace(kGood, "&md=1234", "&md=32768"), Refusal::kBadRandomNumber},
                    RefusalCase{"md_leading_zero", Replace(kGood, "&md=1234", "&md=01234"), Refusal::kBadRandomNumber},
                    RefusalCase{"md_negative", Replace(kGood, "&md=1234", "&md=-1"), Refusal::kBadRandomNumber},
                    RefusalCase{"md_empty", Replace(kGood, "&md=1234", "&md="), Refusal::kBadRandomNumber}));

// The email cases pass a good phone number, so the email is what gets refused. A trailing space or
// a country code is not stripped before the check.
INSTANTIATE_TEST_SUITE_P(
    Player, RefusalTest,
    testing::Values(
        RefusalCase{"phone_second_digit_2", ToolTarget(kReportJson, "12800138000"), Refusal::kBadPhoneNumber},
        RefusalCase{"phone_short", ToolTarget(kReportJson, "1380013800"), Refusal::kBadPhoneNumber},
        RefusalCase{"phone_country_code", ToolTarget(kReportJson, "+8613800138000"), Refusal::kBadPhoneNumber},
        RefusalCase{"phone_space", ToolTarget(kReportJson, "13800138000 "), Refusal::kBadPhoneNumber},
        RefusalCase{"email_one_letter_after_dot", ToolTarget(kReportJson, "13800138000", "a@b.c"), Refusal::kBadEmail},
        RefusalCase{"email_hyphen_first", ToolTarget(kReportJson, "13800138000", "a@-b.cn"), Refusal::kBadEmail},
        RefusalCase{"email_underscore_in_domain", ToolTarget(kReportJson, "13800138000", "a@b_c.de"),
                    Refusal::kBadEmail}));

// A checksum has to be 32 lower-case hex digits: a single A among zeros is refused for its form,
// and so is a lone 0. The row of 32 zeros has the right form, so those cases get as far as the
// member under test. The wide escape is reported as such although the zeros are no real checksum,
// so escapes are judged before checksums are compared. The last two cases are well-formed and fail
// in the comparison itself, one signed with another secret and one changed after signing.
INSTANTIATE_TEST_SUITE_P(
    Envelope, RefusalTest,
    testing::Values(
        RefusalCase{"not_json", EnvelopeTarget("{\"checksum\":"), Refusal::kNotAnEnvelope},
        RefusalCase{"array", EnvelopeTarget("[]"), Refusal::kNotAnEnvelope},
        RefusalCase{"extra_member",
                    EnvelopeTarget("{\"checksum\":\"00000000000000000000000000000000\",\"data\":\"x\",\"z\":\"\"}"),
                    Refusal::kNotAnEnvelope},
        RefusalCase{"checksum_twice",
                    EnvelopeTarget("{\"checksum\":\"00000000000000000000000000000000\",\"checksum\":"
                                   "\"00000000000000000000000000000000\",\"data\":\"x\"}"),
                    Refusal::kNotAnEnvelope},
        RefusalCase{"data_not_a_string",
                    EnvelopeTarget("{\"checksum\":\"00000000000000000000000000000000\",\"data\":{}}"),
                    Refusal::kNotAnEnvelope},
        RefusalCase{"raw_line_feed_in_string",
                    EnvelopeTarget("{\"checksum\":\"00000000000000000000000000000000\",\"data\":\"x\n\"}"),
                    Refusal::kNotAnEnvelope},
        RefusalCase{"checksum_upper_case",
                    EnvelopeTarget("{\"checksum\":\"0000000000000000000000000000000A\",\"data\":\"x\"}"),
                    Refusal::kBadChecksumText},
        RefusalCase{"checksum_short", EnvelopeTarget("{\"checksum\":\"0\",\"data\":\"x\"}"), Refusal::kBadChecksumText},
        RefusalCase{"wide_escape",
                    EnvelopeTarget("{\"checksum\":\"00000000000000000000000000000000\",\"data\":\"\\u4e2d\"}"),
                    Refusal::kWideEscape},
        RefusalCase{"wrong_secret",
                    SignedTarget(WithPlayer(kEmptyReport), "13800138000", "player_1@qq.com",
                                 "Zbcdefghijklmnopqrstuvwxyz012345"),
                    Refusal::kChecksumMismatch},
        RefusalCase{"tampered_report", Replace(kGood, "3600", "3700"), Refusal::kChecksumMismatch}));

// These reports are signed, so they pass the checksum and fail on their content. The line feed is
// asked for first, then strict JSON, then an object, then a PlayerInfo object. WithPlayer takes an
// object left open after its last comma, adds the player and closes it. The deep case nests 600
// arrays inside the outer object. The contact in the report must equal the one in the query byte
// for byte: another letter case differs, and so does the right phone number written as a JSON
// number.
INSTANTIATE_TEST_SUITE_P(
    Report, RefusalTest,
    testing::Values(
        RefusalCase{"no_final_line_feed", SignedTarget("{\"PlayerInfo\":{}}"), Refusal::kNoFinalLineFeed},
        RefusalCase{"not_json", SignedTarget("{\"PlayerInfo\":\n"), Refusal::kReportNotJson},
        RefusalCase{"comment", SignedTarget(WithPlayer("{/* */")), Refusal::kReportNotJson},
        RefusalCase{"trailing_comma", SignedTarget(WithPlayer("{\"cpu\":{\"core\":1,},")), Refusal::kReportNotJson},
        RefusalCase{"leading_zero", SignedTarget(WithPlayer("{\"cpu\":{\"core\":01},")), Refusal::kReportNotJson},
        RefusalCase{"nan", SignedTarget(WithPlayer("{\"cpu\":{\"clock\":NaN},")), Refusal::kReportNotJson},
        RefusalCase{"raw_tab_in_string", SignedTarget(WithPlayer("{\"cpu\":{\"name\":\"a\tb\"},")),
                    Refusal::kReportNotJson},
        RefusalCase{"key_twice", SignedTarget(WithPlayer("{\"cpu\":{},\"cpu\":{},")), Refusal::kReportNotJson},
        RefusalCase{"deeper_than_512",
                    SignedTarget(WithPlayer("{\"x\":" + std::string(600, '[') + std::string(600, ']') + ",")),
                    Refusal::kReportNotJson},
        RefusalCase{"array", SignedTarget("[]\n"), Refusal::kReportNotAnObject},
        RefusalCase{"failure_form_string", SignedTarget("\"\"\n"), Refusal::kReportNotAnObject},
        RefusalCase{"no_player_info", SignedTarget("{}\n"), Refusal::kNoPlayerInfo},
        RefusalCase{"player_info_not_an_object", SignedTarget("{\"PlayerInfo\":[]}\n"), Refusal::kNoPlayerInfo},
        RefusalCase{"other_phone", SignedTarget(WithPlayer(kEmptyReport, "13900139000")), Refusal::kPlayerInfoDiffers},
        RefusalCase{"email_case", SignedTarget(WithPlayer(kEmptyReport, "13800138000", "Player_1@qq.com")),
                    Refusal::kPlayerInfoDiffers},
        RefusalCase{"phone_as_number",
                    SignedTarget("{\"PlayerInfo\":{\"Email\":\"player_1@qq.com\",\"PhoneNumber\":13800138000}}\n"),
                    Refusal::kPlayerInfoDiffers}));

// Texts the original copies, today's and the widened rule accept, each
// end to end: the site must take every one.
class AcceptedTextTest : public testing::TestWithParam<std::pair<std::string, std::string>> {};

// The stored email is the whole text that was sent, not just the address found inside it.
TEST_P(AcceptedTextTest, Stores) {
  const auto& [phone, email] = GetParam();
  const Decision decision = DecideRequest("GET", ToolTarget(kReportJson, phone, email), TestSettings());
  EXPECT_EQ(decision.outcome, Outcome::kStore) << ReasonLine(decision.refusal);
  EXPECT_EQ(decision.submission.email, email);
}

// The long address has 240 letters and 15 more characters, 255 in all. The last two rows give
// their lengths, 11 and 7 bytes; for the final one this keeps the zero byte, which a plain literal
// would drop. Control bytes must survive the encoding, the report comparison and the email search.
INSTANTIATE_TEST_SUITE_P(Texts, AcceptedTextTest,
                         testing::Values(std::pair{"1|123456789", "a@b.cn"},
                                         std::pair{"19912345678", "li.ming@my-mail.com"},
                                         std::pair{"13800138000", "a@b.c-d"}, std::pair{"14500000000", "a@b.c.d"},
                                         std::pair{"18612345678", "x y+z@mail.example.com\x16"},
                                         std::pair{"13800138000", std::string(240, 'a') + "@example.com.cn"},
                                         // The search finds an address inside other text, bytes of any value included.
                                         std::pair{"13800138000", std::string("\xd5\xc5 a@b.cn \x01", 11)},
                                         std::pair{"13800138000", std::string("a@b.cn\0", 7)}));

}  // namespace
}  // namespace quellor::site
