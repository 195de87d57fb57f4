// The embedded browser's engines on Windows, under Wine, against the
// tests' loopback servers (with_test_servers.sh starts them): our own
// requests over WinHTTP, and the system's WebBrowser control, which under
// Wine has no HTML engine and reports only the first navigation.

#include "MessagePumpNative.h"
#include "platform/Dialog.h"
#include "platform/WindowSystem.h"
#include "platform/win32/Win32Backend.h"
#include "res/ResourceIds.h"
#include "submit/Settings.h"
#include "submit/SubmissionRequest.h"
#include "submit/browser/Explorer2.h"
#include "submit/browser/windows/WebBrowserControlEngine.h"
#include "submit/browser/windows/WebBrowserHostNative.h"
#include "submit/browser/windows/WinHttpBrowserEngine.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quellor::test {
namespace {

constexpr int kWaitMs = 20000;

// An engine's events as text: "ready", "navigate URL", "loaded", "failed",
// "error URL".
class CRecordingEvents : public IBrowserEvents {
 public:
  void OnBeforeNavigate(const std::string& url) override { m_log.push_back("navigate " + url); }
  void OnEngineReady() override { m_log.push_back("ready"); }
  void OnLoadEnded(bool failed) override { m_log.push_back(failed ? "failed" : "loaded"); }
  void OnNavigateError(const std::string& url) override { m_log.push_back("error " + url); }
  void OnEngineLost() override { m_log.push_back("lost"); }

  bool Saw(const std::string& entry) const {
    for (const std::string& logged : m_log) {
      if (logged == entry) return true;
    }
    return false;
  }
  // The log without the engine's "ready".
  std::vector<std::string> Navigation() const {
    std::vector<std::string> entries;
    for (const std::string& logged : m_log) {
      if (logged != "ready") entries.push_back(logged);
    }
    return entries;
  }

  std::vector<std::string> m_log;
};

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// One request the server received: its request line and header fields.
struct ReceivedRequest {
  std::string line;
  std::vector<std::pair<std::string, std::string>> headers;
};

std::vector<ReceivedRequest> ReceivedRequests() {
  std::vector<ReceivedRequest> requests;
  std::ifstream log(Environment("QUELLOR_TEST_REQUEST_LOG"));
  std::string text;
  while (std::getline(log, text)) {
    Json::Value entry;
    if (!Json::Reader().parse(text, entry) || !entry.isObject()) continue;
    ReceivedRequest request;
    request.line = entry["request"].asString();
    for (const Json::Value& field : entry["headers"]) {
      request.headers.emplace_back(field[0u].asString(), field[1u].asString());
    }
    requests.push_back(request);
  }
  return requests;
}

bool Received(const std::string& requestLine) {
  for (const ReceivedRequest& request : ReceivedRequests()) {
    if (request.line == requestLine) return true;
  }
  return false;
}

// What a submission sends below a site root.
constexpr char kQuery[] =
    "pztest/?PhoneNumber=13800138000&Email=player%40qq.com&data=%7b%22checksum%22%3a%22x%22%7d%0a&md=7";

class BrowserEnginesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host = Environment("QUELLOR_TEST_SERVER_ROOT");
    ASSERT_FALSE(m_host.empty()) << "run by with_test_servers.sh";
  }

  std::string Root(const std::string& behaviour) const { return m_host + behaviour + "/"; }

  // Pumps until the log's last entry is `last`.
  bool WaitFor(const std::string& last) {
    return PumpMessagesUntilNative([&] { return !m_events.m_log.empty() && m_events.m_log.back() == last; }, kWaitMs);
  }

  std::string m_host;
  CRecordingEvents m_events;
};

// --- Our own requests (WinHTTP) ---

TEST_F(BrowserEnginesTest, RequestsReportEveryRedirectInOrderExactlyAsTheLocationSaysResolved) {
  CWinHttpBrowserEngine engine(m_events);
  const std::string url = Root("chain") + kQuery;
  engine.Navigate(url);
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_EQ(m_events.m_log, (std::vector<std::string>{
                                "ready",
                                "navigate " + url,
                                "navigate " + Root("chain") + "pztest/hop/1?q=%7b%22x%22%7d",
                                "navigate " + Root("chain") + "pztest/hop/2#part",
                                "navigate " + m_host + "chain/pztest/success.html",
                                "loaded",
                            }));
  // Each request went out as the URL has it, escapes and all, and the
  // fragment stayed home.
  EXPECT_TRUE(Received(std::string("GET /chain/") + kQuery + " HTTP/1.1"));
  EXPECT_TRUE(Received("GET /chain/pztest/hop/1?q=%7b%22x%22%7d HTTP/1.1"));
  EXPECT_TRUE(Received("GET /chain/pztest/hop/2 HTTP/1.1"));
  EXPECT_TRUE(Received("GET /chain/pztest/success.html HTTP/1.1"));
}

// A browser writes an address before it reports it or sends it: the
// scheme and the host in lowercase, no default port, no dot segments, no
// raw control byte. The success page so reached counts as reached.
TEST_F(BrowserEnginesTest, RedirectTargetsAreReportedAndSentAsABrowserWritesThem) {
  const auto replaced = [](std::string text, const std::string& what, const std::string& with) {
    return text.replace(text.find(what), what.size(), with);
  };
  struct Case {
    const char* behaviour;
    std::string reported;
    std::string requestLine;  // empty: not looked at (another host or port)
  };
  const Case cases[] = {
      {"upper", Root("upper") + "pztest/success.html", "GET /upper/pztest/success.html HTTP/1.1"},
      {"dots", Root("dots") + "pztest/success.html", "GET /dots/pztest/success.html HTTP/1.1"},
      {"control", Root("control") + "pztest/success.html?x=%01%7F%20yz",
       "GET /control/pztest/success.html?x=%01%7F%20yz HTTP/1.1"},
      {"hostcase", replaced(Root("hostcase"), "127.0.0.1", "localhost") + "pztest/success.html", ""},
      {"port", "http://127.0.0.1/port/pztest/success.html", ""},
  };
  for (const Case& row : cases) {
    CRecordingEvents events;
    CWinHttpBrowserEngine engine(events);
    const std::string url = Root(row.behaviour) + kQuery;
    engine.Navigate(url);
    ASSERT_TRUE(PumpMessagesUntilNative(
        [&] { return events.Saw("navigate " + row.reported) && (events.Saw("loaded") || events.Saw("failed")); },
        kWaitMs))
        << row.behaviour << ": " << ::testing::PrintToString(events.m_log);
    EXPECT_EQ(events.Navigation().at(1), "navigate " + row.reported) << row.behaviour;
    if (!row.requestLine.empty()) {
      EXPECT_EQ(events.Navigation().back(), "loaded") << row.behaviour;
      EXPECT_TRUE(Received(row.requestLine)) << row.behaviour;
    }
  }
}

TEST_F(BrowserEnginesTest, RequestsFollowAMetaRefreshAndARefreshHeaderAfterThePageLoaded) {
  for (const char* behaviour : {"meta", "refresh"}) {
    CRecordingEvents events;
    CWinHttpBrowserEngine engine(events);
    const std::string url = Root(behaviour) + kQuery;
    engine.Navigate(url);
    ASSERT_TRUE(PumpMessagesUntilNative([&] { return events.m_log.size() >= 5; }, kWaitMs)) << behaviour;
    EXPECT_EQ(events.Navigation(), (std::vector<std::string>{
                                       "navigate " + url,
                                       "loaded",
                                       "navigate " + Root(behaviour) + "pztest/success.html",
                                       "loaded",
                                   }))
        << behaviour;
  }
}

TEST_F(BrowserEnginesTest, ARefreshWaitsItsDelayAndAnEngineDestroyedMeanwhileGoesNowhere) {
  const std::string url = Root("delayed") + kQuery;
  {
    CWinHttpBrowserEngine engine(m_events);
    engine.Navigate(url);
    ASSERT_TRUE(WaitFor("loaded"));
    EXPECT_EQ(m_events.Navigation(), (std::vector<std::string>{"navigate " + url, "loaded"}));
    ASSERT_TRUE(PumpMessagesUntilNative([&] { return m_events.m_log.size() >= 5; }, kWaitMs));
    EXPECT_EQ(m_events.Navigation(), (std::vector<std::string>{"navigate " + url, "loaded",
                                                               "navigate " + Root("delayed") + "pztest/success.html",
                                                               "loaded"}));
  }
  CRecordingEvents events;
  {
    CWinHttpBrowserEngine engine(events);
    engine.Navigate(url);
    ASSERT_TRUE(PumpMessagesUntilNative([&] { return events.Saw("loaded"); }, kWaitMs));
  }
  PumpMessagesForNative(1500);
  EXPECT_EQ(events.Navigation(), (std::vector<std::string>{"navigate " + url, "loaded"}));
}

TEST_F(BrowserEnginesTest, AnErrorStatusIsAnAnswerNotANavigateError) {
  for (const std::string& url : {Root("status500") + kQuery, Root("nosuch") + kQuery, m_host + "redirect/elsewhere"}) {
    CRecordingEvents events;
    CWinHttpBrowserEngine engine(events);
    engine.Navigate(url);
    ASSERT_TRUE(PumpMessagesUntilNative([&] { return events.Saw("failed"); }, kWaitMs)) << url;
    PumpMessagesForNative(100);
    EXPECT_EQ(events.Navigation(), (std::vector<std::string>{"navigate " + url, "failed"})) << url;
  }
}

TEST_F(BrowserEnginesTest, NoAnswerAtAllIsANavigateErrorBeforeTheFailedLoad) {
  const std::string refused = "http://127.0.0.1:" + Environment("QUELLOR_TEST_REFUSED_PORT") + "/" + kQuery;
  for (const std::string& url : {refused, std::string("file:///C:/pztest/success.html")}) {
    CRecordingEvents events;
    CWinHttpBrowserEngine engine(events);
    engine.Navigate(url);
    ASSERT_TRUE(PumpMessagesUntilNative([&] { return events.Saw("failed"); }, kWaitMs)) << url;
    EXPECT_EQ(events.Navigation(), (std::vector<std::string>{"navigate " + url, "error " + url, "failed"}));
  }
}

TEST_F(BrowserEnginesTest, ARedirectLoopEndsAsAFailedLoad) {
  CWinHttpBrowserEngine engine(m_events);
  const std::string url = Root("loop") + kQuery;
  engine.Navigate(url);
  ASSERT_TRUE(WaitFor("failed"));
  const std::vector<std::string> log = m_events.Navigation();
  ASSERT_EQ(log.size(), static_cast<std::size_t>(CWinHttpBrowserEngine::kMaxHops) + 2);
  EXPECT_EQ(log[0], "navigate " + url);
  EXPECT_EQ(log[1], "navigate " + url + "&back");
  EXPECT_EQ(log[2], "navigate " + url);
}

TEST_F(BrowserEnginesTest, TheRequestIsAPlainGetOfTheWholeLongUrl) {
  Json::Value report(Json::objectValue);
  report["cpu"]["Name"] = std::string(750, 'x');
  const Settings settings{Root("redirect"), "0123456789abcdefABCDEF0123456789"};
  const std::string url = BuildSubmissionUrl(report, "13800138000", "player@qq.com", settings, 4242);
  ASSERT_GT(url.size(), 1000u);
  CWinHttpBrowserEngine engine(m_events);
  engine.Navigate(url);
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_EQ(m_events.Navigation(), (std::vector<std::string>{"navigate " + url,
                                                             "navigate " + Root("redirect") + "pztest/success.html",
                                                             "loaded"}));
  const std::string target = url.substr(m_host.size() - 1);
  bool found = false;
  for (const ReceivedRequest& request : ReceivedRequests()) {
    if (request.line != "GET " + target + " HTTP/1.1") continue;
    found = true;
    for (const auto& [name, value] : request.headers) {
      // What any browser sends; no referrer, no cookie, no body.
      EXPECT_TRUE(name == "Accept" || name == "Host" || name == "User-Agent" || name == "Connection") << name;
      if (name == "User-Agent") {
        EXPECT_EQ(value.rfind("Mozilla/", 0), 0u) << value;
      }
    }
  }
  EXPECT_TRUE(found) << target;
}

TEST_F(BrowserEnginesTest, AnEngineDestroyedMidRequestReportsNothingMore) {
  // "late" answers two seconds after the request; "endless" never ends
  // its body.
  for (const char* behaviour : {"late", "endless"}) {
    CRecordingEvents events;
    auto engine = std::make_unique<CWinHttpBrowserEngine>(events);
    const std::string target = std::string("/") + behaviour + "/" + kQuery;
    engine->Navigate(m_host + target.substr(1));
    ASSERT_TRUE(PumpMessagesUntilNative([&] { return Received("GET " + target + " HTTP/1.1"); }, kWaitMs))
        << behaviour;
    PumpMessagesForNative(200);
    engine.reset();
    const std::vector<std::string> before = events.m_log;
    PumpMessagesForNative(2500);
    EXPECT_EQ(events.m_log, before) << behaviour;
  }
}

TEST_F(BrowserEnginesTest, ASecondNavigateReplacesTheFirst) {
  CWinHttpBrowserEngine engine(m_events);
  const std::string late = Root("late") + kQuery;
  const std::string redirect = Root("redirect") + kQuery;
  engine.Navigate(late);
  engine.Navigate(redirect);
  PumpMessagesForNative(3000);
  EXPECT_EQ(m_events.Navigation(), (std::vector<std::string>{"navigate " + late, "navigate " + redirect,
                                                             "navigate " + Root("redirect") + "pztest/success.html",
                                                             "loaded"}));
}

// --- The system's WebBrowser control ---

class WebBrowserControlTest : public BrowserEnginesTest {
 protected:
  void SetUp() override {
    BrowserEnginesTest::SetUp();
    ASSERT_TRUE(InitializeOleNative());
  }
  void TearDown() override { UninitializeOleNative(); }
};

TEST_F(WebBrowserControlTest, WineHasNoHtmlEngineSoThePlatformTakesOurOwnRequests) {
  EXPECT_FALSE(WebBrowserHasHtmlEngineNative());
  std::unique_ptr<IBrowserEngine> engine = StartPlatformBrowserEngine(m_events);
  ASSERT_NE(dynamic_cast<CWinHttpBrowserEngine*>(engine.get()), nullptr);
}

TEST_F(WebBrowserControlTest, TheControlIsCreatedAndReportsItsFirstNavigationWithTheWholeUrl) {
  Json::Value report(Json::objectValue);
  report["cpu"]["Name"] = std::string(750, 'y');
  const Settings settings{Root("redirect"), "0123456789abcdefABCDEF0123456789"};
  const std::string url = BuildSubmissionUrl(report, "13800138000", "player@qq.com", settings, 4243);
  ASSERT_GT(url.size(), 1000u);
  std::unique_ptr<CWebBrowserControlEngine> engine = CWebBrowserControlEngine::Create(m_events);
  ASSERT_NE(engine, nullptr);
  engine->Navigate(url);
  // Not from inside Navigate: every event comes from the loop.
  EXPECT_TRUE(m_events.m_log.empty());
  ASSERT_TRUE(WaitFor("failed"));
  // Without an HTML engine the control sends the request, then fails the
  // page; it never reports where the server sent it on.
  EXPECT_EQ(m_events.Navigation(), (std::vector<std::string>{"navigate " + url, "error " + url, "failed"}));
  EXPECT_TRUE(Received("GET " + url.substr(m_host.size() - 1) + " HTTP/1.1"));
}

// Internet Explorer's engine takes URLs of up to 2,083 characters; a
// longer submission goes out over WinHTTP, whose requests see the site's
// redirect to its success page. (Under Wine the control fails every page,
// so the one at the limit ends there.)
TEST_F(WebBrowserControlTest, AUrlLongerThanTheControlTakesGoesOutOverWinHttp) {
  const std::string start = Root("redirect") + "pztest/?data=";
  const auto urlOfLength = [&](std::size_t length) { return start + std::string(length - start.size(), 'x'); };
  const std::string atLimit = urlOfLength(CWebBrowserControlEngine::kMaxControlUrlLength);
  const std::string beyond = urlOfLength(CWebBrowserControlEngine::kMaxControlUrlLength + 1);
  std::unique_ptr<CWebBrowserControlEngine> engine = CWebBrowserControlEngine::Create(m_events);
  ASSERT_NE(engine, nullptr);
  engine->Navigate(atLimit);
  ASSERT_TRUE(WaitFor("failed"));
  EXPECT_EQ(m_events.Navigation(), (std::vector<std::string>{"navigate " + atLimit, "error " + atLimit, "failed"}));

  m_events.m_log.clear();
  engine->Navigate(beyond);
  ASSERT_TRUE(WaitFor("loaded")) << ::testing::PrintToString(m_events.m_log);
  EXPECT_EQ(m_events.m_log,
            (std::vector<std::string>{"navigate " + beyond, "navigate " + Root("redirect") + "pztest/success.html",
                                      "loaded"}));
  EXPECT_TRUE(Received("GET " + beyond.substr(m_host.size() - 1) + " HTTP/1.1"));
  // A retry of the same request takes the same way.
  m_events.m_log.clear();
  engine->Navigate(beyond);
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_EQ(m_events.m_log.size(), 3u);
}

TEST_F(WebBrowserControlTest, TheControlGoesQuietWhenDestroyed) {
  std::unique_ptr<CWebBrowserControlEngine> engine = CWebBrowserControlEngine::Create(m_events);
  ASSERT_NE(engine, nullptr);
  engine->Navigate(Root("late") + kQuery);
  engine.reset();
  PumpMessagesForNative(500);
  EXPECT_EQ(m_events.Navigation(), std::vector<std::string>{});
}

// --- The dialog's browser control with the WebBrowser control behind it ---

constexpr int kBrowserId = 1005;
constexpr DialogItemTemplate kItems[] = {
    {kBrowserId, DialogItemKind::Control, 37, 59, 12, 13, "", WS_CHILD | WS_VISIBLE, kBrowserControlClass},
};
constexpr DialogTemplate kTemplate{700, 200, 120, WS_POPUP, "", "MS Shell Dlg", 8, kItems};

// A dialog that holds the browser control as the submit dialog does.
class CBrowserDialog : public CDialog {
 public:
  CBrowserDialog() : CDialog(&kTemplate) {}

  CExplorer2 m_browser;
  std::vector<std::string> m_navigations;
  std::vector<std::string> m_errors;

  void OnBeforeNavigate2(const std::string& url) { m_navigations.push_back(url); }
  void OnNavigateError(const std::string& url) { m_errors.push_back(url); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kBrowserId, m_browser); }
  std::span<const EventSinkEntry> GetEventSinkTable() const override {
    static const EventSinkEntry table[] = {
        OnEvent(kBrowserId, DISPID_BEFORENAVIGATE2, &CBrowserDialog::OnBeforeNavigate2),
        OnEvent(kBrowserId, DISPID_NAVIGATEERROR, &CBrowserDialog::OnNavigateError),
    };
    return table;
  }
};

TEST_F(WebBrowserControlTest, TheDialogsEventSinkGetsBeforeNavigate2AndNavigateErrorFromTheControl) {
  UseWin32Backend();
  const BrowserEngineFactory previous = InstallBrowserEngineFactory(
      [](IBrowserEvents& events) -> std::unique_ptr<IBrowserEngine> { return CWebBrowserControlEngine::Create(events); });
  {
    CBrowserDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const std::string url = Root("redirect") + kQuery;
    dialog.m_browser.Navigate(url);
    ASSERT_TRUE(PumpMessagesUntilNative([&] { return !dialog.m_errors.empty(); }, kWaitMs));
    EXPECT_EQ(dialog.m_navigations, std::vector<std::string>{url});
    EXPECT_EQ(dialog.m_errors, std::vector<std::string>{url});
    dialog.DestroyWindow();
  }
  InstallBrowserEngineFactory(previous);
}

// Under Wine the platform's engine is our own requests: a signed submission
// built by the program's own code reaches the reference server, which
// checks it and sends the browser on to the success page; a submission it
// refuses (another secret) gets an answer and goes nowhere.
TEST_F(WebBrowserControlTest, ThePlatformsEngineTakesASubmissionToTheReferenceServersSuccessPage) {
  const std::string root = Environment("QUELLOR_TEST_REFERENCE_ROOT");
  const std::string secret = Environment("QUELLOR_TEST_SIGNING_SECRET");
  ASSERT_FALSE(root.empty());
  UseWin32Backend();
  struct Case {
    std::string secret;
    bool accepted;
  };
  for (const Case& row : {Case{secret, true}, Case{"0123456789abcdefABCDEF0123456789", false}}) {
    Json::Value report(Json::objectValue);
    report["cpu"]["Name"] = "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
    const std::string url = BuildSubmissionUrl(report, "13800138000", "player@qq.com", Settings{root, row.secret});
    CBrowserDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.m_browser.Navigate(url);
    std::vector<std::string> expected{url};
    if (row.accepted) {
      expected.push_back(root + "pztest/success.html");
      // The program's own loop, as the submit dialog's modal loop runs it.
      const unsigned wake = StartWakeTimerNative(50);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
      CWindowSystem::Get().RunModalLoop(
          [&] { return dialog.m_navigations.size() >= 2 || std::chrono::steady_clock::now() > deadline; });
      StopWakeTimerNative(wake);
    } else {
      PumpMessagesForNative(1000);
    }
    EXPECT_EQ(dialog.m_navigations, expected) << row.accepted;
    EXPECT_EQ(dialog.m_errors, std::vector<std::string>{});
    dialog.DestroyWindow();
  }
}

}  // namespace
}  // namespace quellor::test
