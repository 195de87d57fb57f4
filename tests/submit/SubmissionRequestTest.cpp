#include "submit/SubmissionRequest.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <string>

#include "submit/CompactJsonWriter.h"
#include "submit/Md5.h"
#include "tests/submit/SubmissionUrlCases.h"

namespace quellor {
namespace {

using testing_cases::kTestRoot;
using testing_cases::kTestSecret;
using testing_cases::SubmissionUrlCase;

Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
  return value;
}

Settings TestSettings(std::string root = kTestRoot) { return Settings{std::move(root), kTestSecret}; }

struct UrlEncodeCase {
  std::string text;
  std::string encoded;
};

void PrintTo(const UrlEncodeCase& c, std::ostream* os) { *os << c.encoded; }

class UrlEncodeTest : public testing::TestWithParam<UrlEncodeCase> {};

TEST_P(UrlEncodeTest, EncodesEveryByte) { EXPECT_EQ(UrlEncode(GetParam().text), GetParam().encoded); }

INSTANTIATE_TEST_SUITE_P(Cases, UrlEncodeTest,
                         testing::Values(UrlEncodeCase{"", ""}, UrlEncodeCase{"AZaz09-_.~", "AZaz09-_.~"},
                                         UrlEncodeCase{"a b", "a+b"}, UrlEncodeCase{"+@\"{}\n", "%2b%40%22%7b%7d%0a"},
                                         UrlEncodeCase{"/?&=%#|\\", "%2f%3f%26%3d%25%23%7c%5c"},
                                         UrlEncodeCase{std::string("\0\x01\x7f", 3), "%00%01%7f"},
                                         UrlEncodeCase{"\xd6\xd0\x80\xff", "%d6%d0%80%ff"},
                                         // Just outside the unreserved ranges.
                                         UrlEncodeCase{"@[`{/:", "%40%5b%60%7b%2f%3a"}));

class SubmissionUrlTest : public testing::TestWithParam<SubmissionUrlCase> {};

TEST_P(SubmissionUrlTest, BuildsTheExactUrl) {
  const SubmissionUrlCase& c = GetParam();
  Json::Value report = ParseJson(c.reportJson);
  EXPECT_EQ(BuildSubmissionUrl(report, c.phoneText, c.emailText, Settings{c.siteRoot, kTestSecret}, c.randomNumber),
            c.url);
}

TEST_P(SubmissionUrlTest, LeavesThePlayerInfoInTheReport) {
  const SubmissionUrlCase& c = GetParam();
  Json::Value report = ParseJson(c.reportJson);
  BuildSubmissionUrl(report, c.phoneText, c.emailText, TestSettings(), c.randomNumber);
  ASSERT_TRUE(report.isObject());
  EXPECT_EQ(report["PlayerInfo"]["PhoneNumber"].asString(), c.phoneText);
  EXPECT_EQ(report["PlayerInfo"]["Email"].asString(), c.emailText);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubmissionUrlTest, testing::ValuesIn(testing_cases::SubmissionUrlCases()),
                         [](const testing::TestParamInfo<SubmissionUrlCase>& info) {
                           return std::string(info.param.name);
                         });

// Takes the query apart the way a server would and returns the envelope text.
std::string EnvelopeTextOf(const std::string& url) {
  const std::size_t begin = url.find("&data=") + 6;
  const std::size_t end = url.find("&md=");
  std::string envelope;
  for (std::size_t i = begin; i < end; ++i) {
    if (url[i] == '%') {
      envelope.push_back(static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      envelope.push_back(url[i] == '+' ? ' ' : url[i]);
    }
  }
  return envelope;
}

TEST(BuildSubmissionUrl, ChecksumCoversTheReportTextWithItsLineFeedThenTheSecret) {
  Json::Value report(Json::objectValue);
  report["cpu"]["core"] = 4;
  const std::string url = BuildSubmissionUrl(report, "13800138000", "a@b.cd", TestSettings(), 1);
  const Json::Value envelope = ParseJson(EnvelopeTextOf(url));
  const std::string reportText = envelope["data"].asString();
  ASSERT_EQ(reportText, WriteCompactJson(report));
  ASSERT_EQ(reportText.back(), '\n');

  auto md5Hex = [](const std::string& text) {
    Md5Context context;
    Md5Init(context);
    Md5Update(context, text.data(), text.size());
    return DigestToHex(Md5Final(context));
  };
  const std::string checksum = envelope["checksum"].asString();
  EXPECT_EQ(checksum, md5Hex(reportText + kTestSecret));
  EXPECT_NE(checksum, md5Hex(reportText.substr(0, reportText.size() - 1) + kTestSecret));
  EXPECT_NE(checksum, md5Hex(kTestSecret + reportText));
}

TEST(BuildSubmissionUrl, EnvelopeTextIsChecksumThenDataAndEndsTheDataParameter) {
  Json::Value report;
  const std::string url = BuildSubmissionUrl(report, "13800138000", "a@b.cd", TestSettings(), 1);
  const std::string envelope = EnvelopeTextOf(url);
  EXPECT_TRUE(envelope.starts_with("{\"checksum\":\"")) << envelope;
  EXPECT_TRUE(envelope.ends_with("}\\n\"}\n")) << envelope;
  EXPECT_NE(url.find("%5cn%22%7d%0a&md=1"), std::string::npos);
}

TEST(BuildSubmissionUrl, RebuildingReplacesThePlayerInfo) {
  Json::Value report(Json::objectValue);
  BuildSubmissionUrl(report, "13800138000", "first@b.cd", TestSettings(), 1);
  Json::Value fresh(Json::objectValue);
  EXPECT_EQ(BuildSubmissionUrl(report, "15900000000", "second@b.cd", TestSettings(), 2),
            BuildSubmissionUrl(fresh, "15900000000", "second@b.cd", TestSettings(), 2));
}

TEST(TimeSeededRandomNumber, SameSecondSameNumberAndAlwaysInRange) {
  EXPECT_EQ(TimeSeededRandomNumber(1'700'000'000), TimeSeededRandomNumber(1'700'000'000));
  // The C run-time generator's first draws for seeds 0 and 1.
  EXPECT_EQ(TimeSeededRandomNumber(0), 38);
  EXPECT_EQ(TimeSeededRandomNumber(1), 41);
  bool differs = false;
  for (std::int64_t second = 1'700'000'000; second < 1'700'000'100; ++second) {
    const int number = TimeSeededRandomNumber(second);
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 32767);
    differs |= number != TimeSeededRandomNumber(1'700'000'000);
  }
  EXPECT_TRUE(differs);
}

TEST(BuildSubmissionUrl, ClockVersionEndsInANumberFromTheGenerator) {
  Json::Value report;
  const std::string url = BuildSubmissionUrl(report, "13800138000", "a@b.cd", TestSettings());
  const std::string number = url.substr(url.rfind("&md=") + 4);
  ASSERT_FALSE(number.empty());
  EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
  EXPECT_TRUE(number == "0" || number[0] != '0') << number;
  EXPECT_LE(std::stoi(number), 32767);
}

}  // namespace
}  // namespace quellor
