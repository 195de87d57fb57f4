// Where a browser goes next, worked out without a browser: relative
// Locations, refresh values and meta refreshes, URLs split for a request.

#include "submit/browser/NavigationTargets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
