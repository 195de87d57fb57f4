// Where a browser goes next, worked out without a browser: relative
// Locations, refresh values and meta refreshes, URLs split for a request.

#include "submit/browser/NavigationTargets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace quellor {
namespace {

struct ResolveCase {
  const char* base;
  const char* reference;
  const char* expected;
};

// RFC 3986 section 5.4's examples, and the shapes a submission server sends.
const ResolveCase kResolveCases[] = {
    {"http://a/b/c/d;p?q", "g", "http://a/b/c/g"},
    {"http://a/b/c/d;p?q", "./g", "http://a/b/c/g"},
    {"http://a/b/c/d;p?q", "g/", "http://a/b/c/g/"},
    {"http://a/b/c/d;p?q", "/g", "http://a/g"},
    {"http://a/b/c/d;p?q", "//g", "http://g"},
    {"http://a/b/c/d;p?q", "?y", "http://a/b/c/d;p?y"},
    {"http://a/b/c/d;p?q", "g?y", "http://a/b/c/g?y"},
    {"http://a/b/c/d;p?q", "#s", "http://a/b/c/d;p?q#s"},
    {"http://a/b/c/d;p?q", "", "http://a/b/c/d;p?q"},
    {"http://a/b/c/d;p?q", ".", "http://a/b/c/"},
    {"http://a/b/c/d;p?q", "..", "http://a/b/"},
    {"http://a/b/c/d;p?q", "../g", "http://a/b/g"},
    {"http://a/b/c/d;p?q", "../../../g", "http://a/g"},
    {"http://a/b/c/d;p?q", "/./g", "http://a/g"},
    {"http://a/b/c/d;p?q", "g;x=1/../y", "http://a/b/c/y"},
    {"http://a/b/c/d;p?q", "g#s/../x", "http://a/b/c/g#s/../x"},
    {"http://127.0.0.1:8080/root/pztest/?PhoneNumber=1&data=%7b%22a%22%7d%0a&md=7", "success.html",
     "http://127.0.0.1:8080/root/pztest/success.html"},
    {"http://h/pztest/?a=1", "/pztest/success.html", "http://h/pztest/success.html"},
    {"http://h", "x", "http://h/x"},
    // An absolute Location stays exactly as sent.
    {"http://h/a", "HTTP://Other:81/./pztest/success.html?x=%7B#f", "HTTP://Other:81/./pztest/success.html?x=%7B#f"},
    {"https://h/a", "javascript:void(0)", "javascript:void(0)"},
};

TEST(NavigationTargetsTest, ResolvesReferencesAsRfc3986) {
  for (const ResolveCase& row : kResolveCases) {
    EXPECT_EQ(ResolveUrlReference(row.base, row.reference), row.expected) << row.base << " + " << row.reference;
  }
}

struct NormalizeCase {
  std::string_view url;
  std::optional<std::string> expected;
};

// How a browser writes the addresses a site may send it to before it
// reports the navigation: the success page however the site spells it.
const NormalizeCase kNormalizeCases[] = {
    {"http://127.0.0.1:8080/root/pztest/success.html", "http://127.0.0.1:8080/root/pztest/success.html"},
    {"HTTP://127.0.0.1:8080/root/pztest/success.html", "http://127.0.0.1:8080/root/pztest/success.html"},
    {"hTTpS://Game.Example.COM/pztest/success.html", "https://game.example.com/pztest/success.html"},
    {"http://game.example:80/pztest/success.html", "http://game.example/pztest/success.html"},
    {"https://game.example:443/pztest/success.html", "https://game.example/pztest/success.html"},
    {"https://game.example:80/x", "https://game.example:80/x"},
    {"http://game.example:/x", "http://game.example/x"},
    {"http://game.example:0080/x", "http://game.example/x"},
    {"http://game.example/pztest/./success.html", "http://game.example/pztest/success.html"},
    {"http://game.example/a/b/../../pztest/success.html", "http://game.example/pztest/success.html"},
    {"http://game.example/../pztest/success.html", "http://game.example/pztest/success.html"},
    {"http://game.example", "http://game.example/"},
    {"http://game.example?q", "http://game.example/?q"},
    {"http://[::1]:80/x", "http://[::1]/x"},
    {"http://User:Pw@Game.Example:81/X", "http://User:Pw@game.example:81/X"},
    // Path, query and fragment keep their case and their escapes.
    {"http://h/PZTest/Success.html?Q=%7B%22x%22%7D#Top", "http://h/PZTest/Success.html?Q=%7B%22x%22%7D#Top"},
    // Control bytes never stay raw; tabs and line breaks go, as do the
    // control characters and spaces around the whole address.
    {std::string_view("\x01 http://h/a\x01"
                      "b c?x=\x7f\x00\"<y>#f\x1f"
                      "g \x02",
                      31),
     "http://h/a%01b%20c?x=%7F%00%22%3Cy%3E#f%1Fg"},
    {"http://h/p\tz\r\ntest/succ\tess.html", "http://h/pztest/success.html"},
    {"http://h/\xe4\xb8\xad?\xc3\xa9", "http://h/%E4%B8%AD?%C3%A9"},
    {"http://h/{a}`b'?c'`{d}", "http://h/%7Ba%7D%60b'?c%27`{d}"},
    // What a browser would not load.
    {"http://h:65536/x", std::nullopt},
    {"http://h:8x/x", std::nullopt},
    {"http://h\x01/x", std::nullopt},
    {"http://a b/x", std::nullopt},
    {"http:///x", std::nullopt},
    {"http://[::1/x", std::nullopt},
    {"ftp://h/x", std::nullopt},
    {"file:///pztest/success.html", std::nullopt},
    {"success.html", std::nullopt},
};

TEST(NavigationTargetsTest, WritesWebAddressesAsABrowserDoes) {
  for (const NormalizeCase& row : kNormalizeCases) {
    EXPECT_EQ(NormalizeHttpUrl(row.url), row.expected) << row.url;
  }
}

struct RefreshCase {
  const char* value;
  std::optional<RefreshTarget> expected;
};

const RefreshCase kRefreshCases[] = {
    {"0;url=success.html", RefreshTarget{0, "success.html"}},
    {"  5 ; URL = 'http://h/a b?c' ", RefreshTarget{5, "http://h/a b?c"}},
    {"3,url=\"x.html\" trailing", RefreshTarget{3, "x.html"}},
    {"1.5; url=y", RefreshTarget{1, "y"}},
    {".5;url=y", RefreshTarget{0, "y"}},
    {"0; http://h/direct", RefreshTarget{0, "http://h/direct"}},
    {"0; urlx=y", RefreshTarget{0, "urlx=y"}},
    {"7", RefreshTarget{7, ""}},
    {"0;", RefreshTarget{0, ""}},
    {"", std::nullopt},
    {"soon; url=y", std::nullopt},
    {"5x; url=y", std::nullopt},
};

TEST(NavigationTargetsTest, ReadsRefreshValuesAsHtmlDoes) {
  for (const RefreshCase& row : kRefreshCases) {
    EXPECT_EQ(ParseRefresh(row.value), row.expected) << row.value;
  }
}

struct MetaCase {
  const char* html;
  std::optional<RefreshTarget> expected;
};

const MetaCase kMetaCases[] = {
    {R"(<html><head><meta http-equiv="refresh" content="0;url=success.html"></head></html>)",
     RefreshTarget{0, "success.html"}},
    {R"(<META HTTP-EQUIV=Refresh CONTENT="2; URL=/a?x=1&amp;y=&#50;&#x33;">)", RefreshTarget{2, "/a?x=1&y=23"}},
    {R"(<meta content='0; url=b.html' http-equiv='REFRESH'/>)", RefreshTarget{0, "b.html"}},
    {R"(<meta charset="utf-8"><meta name="refresh" content="0;url=no"><p>none</p>)", std::nullopt},
    {R"(<!-- <meta http-equiv="refresh" content="0;url=hidden"> --><meta http-equiv="refresh" content="1;url=shown">)",
     RefreshTarget{1, "shown"}},
    {R"(<metadata http-equiv="refresh" content="0;url=no">)", std::nullopt},
    {R"(<meta http-equiv="refresh" content="later"><meta http-equiv="refresh" content="4">)", RefreshTarget{4, ""}},
    {R"(<meta http-equiv="refresh" content="0;url=cut)", RefreshTarget{0, "cut"}},
};

TEST(NavigationTargetsTest, FindsThePagesMetaRefresh) {
  for (const MetaCase& row : kMetaCases) {
    EXPECT_EQ(FindMetaRefresh(row.html), row.expected) << row.html;
  }
}

struct SplitCase {
  const char* url;
  std::optional<HttpUrlParts> expected;
};

const SplitCase kSplitCases[] = {
    {"http://127.0.0.1:8080/pztest/?PhoneNumber=1&data=%7b%0a&md=7#frag",
     HttpUrlParts{false, "127.0.0.1", 8080, "/pztest/?PhoneNumber=1&data=%7b%0a&md=7"}},
    {"https://Example.com", HttpUrlParts{true, "Example.com", 443, "/"}},
    {"HTTP://h?q=1", HttpUrlParts{false, "h", 80, "/?q=1"}},
    {"http://user:pw@h:81/p", HttpUrlParts{false, "h", 81, "/p"}},
    {"http://[::1]:8080/p", HttpUrlParts{false, "::1", 8080, "/p"}},
    {"http://[::1]/p", HttpUrlParts{false, "::1", 80, "/p"}},
    {"ftp://h/p", std::nullopt},
    {"file:///pztest/success.html", std::nullopt},
    {"http://:80/p", std::nullopt},
    {"http://h:0/p", std::nullopt},
    {"http://h:65536/p", std::nullopt},
    {"http://h:8x/p", std::nullopt},
    {"success.html", std::nullopt},
};

TEST(NavigationTargetsTest, SplitsWebAddressesForOneRequest) {
  for (const SplitCase& row : kSplitCases) {
    EXPECT_EQ(SplitHttpUrl(row.url), row.expected) << row.url;
  }
}

}  // namespace
}  // namespace quellor
