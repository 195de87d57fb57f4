// The helper process with the real engine (WebKitGTK) on a virtual X
// display, against loopback servers that send the browser on, or fail, in
// every way the tests know. Run by browser_x11_test.sh, which starts the
// display and makes a throwaway TLS certificate.

#include "submit/browser/linux/HelperBrowserEngine.h"
#include "tests/submit/NavigationServer.h"
#include "tests/submit/RecordingBrowserEvents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace quellor::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;

// What a submission's request looks like below a site root.
constexpr const char* kQuery =
    "pztest/?PhoneNumber=13800138000&Email=player%40qq.com&data=%7b%22checksum%22%3a%22x%22%7d%0a&md=7";

// The engine normalises the hexadecimal digits of percent escapes to upper
// case on the wire (the decoded bytes are the same); everything else of the
// URL goes out as given.
std::string UpperEscapes(std::string text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] != '%') continue;
    text[i + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    text[i + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 2])));
  }
  return text;
}

std::string PathOf(const std::string& url) {
  const auto hostStart = url.find("://");
  const auto pathStart = hostStart == std::string::npos ? std::string::npos : url.find('/', hostStart + 3);
  return pathStart == std::string::npos ? "/" : url.substr(pathStart);
}

class RealEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_server.Started()) << "navigation_server.py did not start";
    // The engine's start-up is slow on a loaded machine; the cases time
    // navigations only.
    ASSERT_TRUE(ServeUntil(
        m_backend, [this] { return m_events.Saw("ready"); }, 30000))
        << "the engine did not start";
  }

  // Navigates to `url` and serves the engine until `done` holds (true) or
  // the time is up (false). Returns the URLs reported meanwhile.
  std::vector<std::string> Visit(const std::string& url, const std::function<bool(std::size_t from)>& done,
                                 int milliseconds = 10000, bool* finished = nullptr) {
    const std::size_t from = m_events.m_log.size();
    m_engine->Navigate(url);
    const bool ended = ServeUntil(
        m_backend, [&] { return done(from); }, milliseconds);
    if (finished != nullptr) *finished = ended;
    std::vector<std::string> navigations;
    for (std::size_t i = from; i < m_events.m_log.size(); ++i) {
      if (m_events.m_log[i].rfind("navigate ", 0) == 0) navigations.push_back(m_events.m_log[i].substr(9));
    }
    return navigations;
  }

  // Until the load ends, then a little longer for page-driven navigations.
  std::vector<std::string> VisitFault(const std::string& url) {
    auto navigations = Visit(url, [this](std::size_t from) {
      return m_events.Saw("loaded", from) || m_events.Saw("failed", from) || m_events.Saw("lost", from);
    });
    const std::size_t settled = m_events.m_log.size();
    ServeUntil(
        m_backend, [] { return false; }, 400);
    for (std::size_t i = settled; i < m_events.m_log.size(); ++i) {
      if (m_events.m_log[i].rfind("navigate ", 0) == 0) navigations.push_back(m_events.m_log[i].substr(9));
    }
    return navigations;
  }

  // Where the engine reported a navigation error (no HTTP answer), or the
  // log's end. The error names the URL as the engine sends it.
  std::vector<std::string>::const_iterator FindError(std::size_t from = 0) const {
    return std::find_if(m_events.m_log.cbegin() + static_cast<std::ptrdiff_t>(from), m_events.m_log.cend(),
                        [](const std::string& entry) { return entry.rfind("error ", 0) == 0; });
  }

  std::vector<std::string> GetsBelow(const std::string& root) {
    std::vector<std::string> paths;
    for (const ReceivedRequest& request : m_server.Requests()) {
      if (request.Path().rfind(PathOf(root), 0) == 0) paths.push_back(request.requestLine);
    }
    return paths;
  }

  CHeadlessDriver& m_backend = UseHeadlessDriver();
  NavigationServer m_server;
  RecordingBrowserEvents m_events;
  std::unique_ptr<CHelperBrowserEngine> m_engine =
      std::make_unique<CHelperBrowserEngine>(m_events, QUELLOR_BROWSER_HELPER);
};

TEST_F(RealEngineTest, SuccessPageReachedEveryWayASiteCanSendTheBrowser) {
  struct Case {
    const char* behaviour;
    const char* frameGet;  // a frame the page loads on the way
  };
  // "dialogs" would wait for ever on its first dialog if one were shown.
  for (const Case& each : {Case{"redirect", nullptr}, Case{"meta", nullptr}, Case{"script", nullptr},
                           Case{"frame", nullptr}, Case{"dialogs", "pztest/secret.html"}}) {
    const std::string root = m_server.Root(each.behaviour);
    const std::string request = root + kQuery;
    const std::string success = root + "pztest/success.html";
    bool reached = false;
    const auto navigations = Visit(
        request, [&](std::size_t from) { return m_events.Saw("navigate " + success, from); }, 10000, &reached);
    ASSERT_TRUE(reached) << each.behaviour;
    EXPECT_EQ(navigations.front(), request) << each.behaviour;
    // Let the success page load (or not) before counting what the server saw.
    ServeUntil(
        m_backend, [] { return false; }, 300);
    std::vector<std::string> expected = {"GET " + UpperEscapes(PathOf(request)) + " HTTP/1.1"};
    if (each.frameGet != nullptr) expected.push_back("GET " + PathOf(root + each.frameGet) + " HTTP/1.1");
    expected.push_back("GET " + PathOf(success) + " HTTP/1.1");
    EXPECT_THAT(GetsBelow(root), ElementsAreArray(expected)) << each.behaviour;
  }
}

TEST_F(RealEngineTest, NearMissesOfTheSuccessPageAreReportedAsThemselves) {
  struct Case {
    const char* behaviour;
    std::string reported;  // the page the server sends the browser on to
  };
  for (const Case& each : {Case{"case", "pztest/Success.html"}, Case{"query", "pztest/success.html?again=1"},
                           Case{"fragment", "pztest/success.html#top"}, Case{"host", ""}}) {
    const std::string root = m_server.Root(each.behaviour);
    std::string onward = root + each.reported;
    if (each.reported.empty()) {
      onward = root + "pztest/success.html";
      onward.replace(onward.find("127.0.0.1"), 9, "localhost");
    }
    const auto navigations = VisitFault(root + kQuery);
    EXPECT_THAT(navigations, ElementsAreArray({root + kQuery, onward})) << each.behaviour;
    EXPECT_THAT(navigations, Not(Contains(root + "pztest/success.html"))) << each.behaviour;
    // One GET for each navigation; a fragment never goes on the wire.
    EXPECT_THAT(GetsBelow(root), ElementsAreArray({"GET " + UpperEscapes(PathOf(root + kQuery)) + " HTTP/1.1",
                                                   "GET " + PathOf(onward.substr(0, onward.find('#'))) + " HTTP/1.1"}))
        << each.behaviour;
  }
}

TEST_F(RealEngineTest, RefusedNewWindowIsNoNavigation) {
  // The page asks for the success page in a new window, which is refused:
  // that page is never requested, so nothing reports it.
  const std::string root = m_server.Root("popup");
  const std::string request = root + kQuery;
  const auto navigations = VisitFault(request);
  EXPECT_THAT(navigations, ElementsAreArray({request}));
  EXPECT_THAT(GetsBelow(root), ElementsAreArray({"GET " + UpperEscapes(PathOf(request)) + " HTTP/1.1"}));
}

TEST_F(RealEngineTest, FailuresAreNeverTheSuccessPageAndNeverStopTheEngine) {
  struct Case {
    std::string behaviour;
    bool ends;  // the load ends by itself
  };
  for (const Case& each :
       {Case{"status500", true}, Case{"download", true}, Case{"endless", false}, Case{"file", false}}) {
    const std::string root = m_server.Root(each.behaviour);
    const std::string request = root + kQuery;
    const auto navigations = each.ends ? VisitFault(request)
                                       : Visit(
                                             request, [](std::size_t) { return false; }, 1500);
    EXPECT_THAT(navigations, ElementsAreArray({request})) << each.behaviour;
    EXPECT_THAT(GetsBelow(root), ElementsAreArray({"GET " + UpperEscapes(PathOf(request)) + " HTTP/1.1"}))
        << each.behaviour;
    // The site answered: no transport error, whatever the answer.
    EXPECT_EQ(FindError(), m_events.m_log.cend()) << each.behaviour;
  }
  // Still navigating after all of them.
  const std::string success = m_server.Root("redirect") + "pztest/success.html";
  bool reached = false;
  Visit(
      m_server.Root("redirect") + kQuery, [&](std::size_t from) { return m_events.Saw("navigate " + success, from); },
      10000, &reached);
  EXPECT_TRUE(reached);
}

TEST_F(RealEngineTest, RedirectLoopEndsInAFailedLoadWithOneGetPerNavigation) {
  const std::string root = m_server.Root("loop");
  const auto navigations = VisitFault(root + kQuery);
  EXPECT_TRUE(m_events.Saw("failed"));
  EXPECT_EQ(FindError(), m_events.m_log.cend()) << "every step of the loop was answered";
  EXPECT_GT(navigations.size(), 2u);
  EXPECT_EQ(GetsBelow(root).size(), navigations.size());
}

TEST_F(RealEngineTest, RefusedConnectionIsANavigateErrorBeforeTheFailedLoad) {
  const std::string request = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/" + kQuery;
  EXPECT_THAT(VisitFault(request), ElementsAreArray({request}));
  const auto error = FindError();
  ASSERT_NE(error, m_events.m_log.cend());
  EXPECT_EQ(*error, "error " + UpperEscapes(request));
  EXPECT_NE(std::find(error, m_events.m_log.cend(), std::string("failed")), m_events.m_log.cend());
}

TEST_F(RealEngineTest, UntrustedCertificateFailsBeforeAnyRequest) {
  NavigationServer tlsServer(std::getenv("QUELLOR_TEST_TLS_CERT"), std::getenv("QUELLOR_TEST_TLS_KEY"));
  ASSERT_TRUE(tlsServer.Started());
  ASSERT_EQ(tlsServer.Host().rfind("https://", 0), 0u);
  const std::string request = tlsServer.Root("redirect") + kQuery;
  EXPECT_THAT(VisitFault(request), ElementsAreArray({request}));
  EXPECT_TRUE(m_events.Saw("failed"));
  EXPECT_NE(FindError(), m_events.m_log.cend()) << "an untrusted certificate is a transport failure";
  EXPECT_TRUE(tlsServer.Requests().empty());
}

TEST_F(RealEngineTest, NavigatingTheSameUrlAgainSendsAByteIdenticalGet) {
  const std::string root = m_server.Root("redirect");
  const std::string success = root + "pztest/success.html";
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool reached = false;
    Visit(
        root + kQuery, [&](std::size_t from) { return m_events.Saw("navigate " + success, from); }, 10000, &reached);
    ASSERT_TRUE(reached);
  }
  std::vector<ReceivedRequest> gets;
  for (const ReceivedRequest& request : m_server.Requests()) {
    if (request.Path() == UpperEscapes(PathOf(root + kQuery))) gets.push_back(request);
  }
  ASSERT_EQ(gets.size(), 2u);
  EXPECT_EQ(gets[0].requestLine, gets[1].requestLine);
  EXPECT_EQ(gets[0].headers, gets[1].headers);
  // A plain GET: nothing of the program's own, no cookie, no referrer.
  for (const std::string& header : gets[0].headers) {
    EXPECT_EQ(header.rfind("Cookie:", 0), std::string::npos) << header;
    EXPECT_EQ(header.rfind("Referer:", 0), std::string::npos) << header;
  }
}

}  // namespace
}  // namespace quellor::test
