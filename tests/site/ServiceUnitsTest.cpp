// The receiver's small parts: the rate limit and its addresses, contacts as
// CSV, the settings, the access log line and the metrics text.

#include <gtest/gtest.h>

#include "site/AccessLog.h"
#include "site/Contacts.h"
#include "site/Metrics.h"
#include "site/RateLimiter.h"
#include "site/SiteSettings.h"

namespace quellor::site {
namespace {

// Times are microseconds passed in by the caller, so the test needs no real clock. A limit of 3
// gives each address a bucket of three requests that refills evenly over a minute.
TEST(RateLimiterTest, AllowsABurstThenRefillsOverTheMinute) {
  RateLimiter limiter(3);
  EXPECT_TRUE(limiter.Allow("198.51.100.7", 0));
  EXPECT_TRUE(limiter.Allow("198.51.100.7", 0));
  EXPECT_TRUE(limiter.Allow("198.51.100.7", 0));
  EXPECT_FALSE(limiter.Allow("198.51.100.7", 0));
  // Another address has a bucket of its own, untouched by the one just emptied.
  EXPECT_TRUE(limiter.Allow("198.51.100.8", 0));
  // Three a minute is one request every 20 seconds. At 19 s the bucket holds 0.95 of a request and
  // refuses; just past 20 s it holds a whole one. The refusal in between must not use up what has
  // already refilled.
  EXPECT_FALSE(limiter.Allow("198.51.100.7", 19'000'000));
  EXPECT_TRUE(limiter.Allow("198.51.100.7", 20'000'001));
  // A limit of 0 lets requests through instead of refusing them all.
  EXPECT_TRUE(RateLimiter(0).Allow("x", 0));
  EXPECT_TRUE(limiter.Allow("", 0));  // exempt
}

TEST(RateLimiterTest, ForgetsFullBucketsWhenItsTableIsFull) {
  // The second argument is how many addresses the table holds, here two.
  RateLimiter limiter(1, 2);
  EXPECT_TRUE(limiter.Allow("a", 0));
  EXPECT_TRUE(limiter.Allow("b", 0));
  EXPECT_TRUE(limiter.Allow("c", 0));  // no room, nothing full: let through
  EXPECT_EQ(limiter.Overflowed(), 1u);
  EXPECT_TRUE(limiter.Allow("c", 61'000'000));  // a and b full again: swept
  // The refusal shows that "c" now has a bucket; had it only been let through for lack of room
  // again, this call would pass too.
  EXPECT_FALSE(limiter.Allow("c", 61'000'000));
}

TEST(RateLimitKeyTest, CountsTheClientBehindTrustedProxies) {
  AddressSet trusted;
  ASSERT_TRUE(trusted.Add("10.0.0.0/8"));
  ASSERT_TRUE(trusted.Add("2001:db8::/32"));
  // An IPv4 prefix has at most 32 bits, and a host name is not an address.
  EXPECT_FALSE(trusted.Add("10.0.0.0/33"));
  EXPECT_FALSE(trusted.Add("example.com"));
  EXPECT_EQ(RateLimitKey("198.51.100.7", "203.0.113.1", trusted), "198.51.100.7");  // forged by a client
  EXPECT_EQ(RateLimitKey("10.1.2.3", "203.0.113.1, 10.9.9.9", trusted), "203.0.113.1");
  // Loopback is believed as a proxy although the test never added it to the set.
  EXPECT_EQ(RateLimitKey("127.0.0.1", "203.0.113.1", trusted), "203.0.113.1");
  EXPECT_EQ(RateLimitKey("127.0.0.1", "", trusted), "");
  // Where only proxies are known the key is empty, and RateLimiter exempts an empty key.
  EXPECT_EQ(RateLimitKey("::1", "10.0.0.1", trusted), "");
  // IPv6 by its /64.
  EXPECT_EQ(RateLimitKey("2001:db9::1", "", trusted), RateLimitKey("2001:db9::ffff:1", "", trusted));
  // These two differ in the fourth group, which still belongs to the /64, so they count apart.
  EXPECT_NE(RateLimitKey("2001:db9::1", "", trusted), RateLimitKey("2001:db9:0:1::1", "", trusted));
  EXPECT_EQ(RateLimitKey("2001:db8::5", "", trusted), "");
}

TEST(ContactsTest, WritesCsvThatASpreadsheetOpensSafely) {
  // The 5 microseconds past the second are dropped.
  EXPECT_EQ(ContactCsvLine(ContactRow{1798761600LL * 1000000 + 5, "13800138000", "a@b.cn"}),
            "2027-01-01T00:00:00Z,13800138000,a@b.cn\n");
  // A comma, quote or line break puts the field in quotes, with inner quotes doubled.
  EXPECT_EQ(ContactCsvLine(ContactRow{0, "1|123456789", "\"x\", a@b.cn\n"}),
            "1970-01-01T00:00:00Z,1|123456789,\"\"\"x\"\", a@b.cn\n\"\n");
  // A leading = or @ gets an apostrophe so that a spreadsheet reads text, not a formula. It goes
  // in before the quoting, so it stands inside the quotes.
  EXPECT_EQ(ContactCsvLine(ContactRow{0, "1", "=HYPERLINK(\"x\") a@b.cn"}),
            "1970-01-01T00:00:00Z,1,\"'=HYPERLINK(\"\"x\"\") a@b.cn\"\n");
  EXPECT_EQ(ContactCsvLine(ContactRow{0, "1", "@a@b.cn"}), "1970-01-01T00:00:00Z,1,'@a@b.cn\n");
}

TEST(ContactsTest, ParsesDates) {
  EXPECT_EQ(ParseDate("2027-01-01"), 1798761600LL * 1000000);
  // The first has the right shape but names a day that does not exist; the others break the
  // month's range, the digit counts or the length.
  for (const char* bad : {"2027-02-30", "2027-1-01", "2027-13-01", "27-01-01", "2027-01-01T", ""}) {
    EXPECT_FALSE(ParseDate(bad)) << bad;
  }
}

TEST(SiteSettingsTest, NamesTheBadSettingNeverItsValue) {
  const auto load = [](std::map<std::string, std::string> values, std::string& error) {
    return LoadSiteSettings(
        [&](const char* name) -> std::optional<std::string> {
          const auto found = values.find(name);
          if (found == values.end()) return std::nullopt;
          return found->second;
        },
        error);
  };
  const std::string root = "https://game.example/quellor/";
  // Exactly 32 characters; the table below adds one to it, and takes one from the 32-byte key, to
  // get values that are refused.
  const std::string secret = "SecretSecretSecretSecretSecret12";
  const std::string key(32, 'k');
  std::string error;
  const std::optional<SiteSettings> settings =
      load({{"QUELLOR_SITE_ROOT", root}, {"QUELLOR_SIGNING_SECRET", secret}, {"QUELLOR_MACHINE_KEY", key}}, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->rootPath, "/quellor/");
  EXPECT_EQ(settings->successUrl, "https://game.example/quellor/pztest/success.html");

  const std::pair<std::map<std::string, std::string>, std::string> bad[] = {
      {{{"QUELLOR_SIGNING_SECRET", secret}, {"QUELLOR_MACHINE_KEY", key}}, "QUELLOR_SITE_ROOT"},
      {{{"QUELLOR_SITE_ROOT", "https://Game.example/"},
        {"QUELLOR_SIGNING_SECRET", secret},
        {"QUELLOR_MACHINE_KEY", key}},
       "QUELLOR_SITE_ROOT"},
      {{{"QUELLOR_SITE_ROOT", root}, {"QUELLOR_SIGNING_SECRET", secret + "3"}, {"QUELLOR_MACHINE_KEY", key}},
       "QUELLOR_SIGNING_SECRET"},
      {{{"QUELLOR_SITE_ROOT", root}, {"QUELLOR_SIGNING_SECRET", secret}, {"QUELLOR_MACHINE_KEY", key.substr(1)}},
       "QUELLOR_MACHINE_KEY"},
  };
  for (const auto& [values, name] : bad) {
    // A message left from the case before could otherwise satisfy the search for the name.
    error.clear();
    EXPECT_FALSE(load(values, error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
    // Values in the table must not be empty, since find("") matches any message at position 0.
    for (const auto& [variable, value] : values) EXPECT_EQ(error.find(value), std::string::npos) << error;
  }
}

TEST(AccessLogTest, WritesThePathNeverTheQuery) {
  // The duration is in microseconds: 1500 is written as 1.500ms.
  EXPECT_EQ(AccessLog::Format("GET", "/pztest/?PhoneNumber=13800138000&Email=a%40b.cn", 302, 0, 1500),
            "GET /pztest/ 302 0 1.500ms");
  // Spaces and control characters in the path are escaped, so the fields stay separated by single
  // spaces.
  EXPECT_EQ(AccessLog::Format("GET", "/a b\x1b[31m", 404, 10, 0), "GET /a\\x20b\\x1b[31m 404 10 0.000ms");
  // The path is cut after 200 characters: the slash and 199 of the 300 letters.
  EXPECT_EQ(AccessLog::Format("GET", "/" + std::string(300, 'a'), 404, 10, 0),
            "GET /" + std::string(199, 'a') + "... 404 10 0.000ms");
}

TEST(MetricsTest, RendersCountersAndTheLatencyHistogram) {
  Metrics metrics;
  metrics.CountStored();
  metrics.CountRefused(Refusal::kChecksumMismatch);
  // 3000 microseconds is 0.003 s: above the 0.0025 bucket, within 0.005. Buckets are cumulative,
  // so +Inf counts this one and the 20 s one.
  metrics.ObserveStoreLatency(3000);
  metrics.ObserveStoreLatency(20'000'000);
  const std::string text = metrics.Render();
  // A reason that never occurred is still written, with 0. The line break ending each sample keeps
  // a 1 from matching a longer number such as 10.
  for (const char* line :
       {"quellor_site_submissions_accepted_total 1\n",
        "quellor_site_requests_rejected_total{reason=\"checksum_mismatch\"} 1\n",
        "quellor_site_requests_rejected_total{reason=\"rate_limited\"} 0\n",
        "quellor_site_store_latency_seconds_bucket{le=\"0.0025\"} 0\n",
        "quellor_site_store_latency_seconds_bucket{le=\"0.005\"} 1\n",
        "quellor_site_store_latency_seconds_bucket{le=\"+Inf\"} 2\n", "quellor_site_store_latency_seconds_count 2\n",
        "# TYPE quellor_site_store_latency_seconds histogram\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace quellor::site
