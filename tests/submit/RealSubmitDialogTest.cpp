// The program's submit dialog with the real engine in its helper process,
// on a virtual X display (browser_x11_test.sh starts it), against the
// loopback server: typed into and pressed by synthetic input on the
// headless backend, whose loops serve the engine's socket in real time
// while the time-out runs on the virtual clock.

#include "res/ResourceIds.h"
#include "submit/SubmitDialog.h"
#include "submit/SubmitFailDialog.h"
#include "submit/SubmitOKDialog.h"
#include "submit/browser/linux/HelperBrowserEngine.h"
#include "tests/submit/NavigationServer.h"
#include "tests/submit/ProcessTree.h"
#include "tests/submit/RecordingBrowserEvents.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <ostream>

#include <string>
#include <string_view>
#include <vector>

namespace quellor::test {
namespace {

constexpr char kSecret[] = "Abcdefghij0123456789KLMNOPQRSTUV";
constexpr unsigned kTimeout = 80000;

class RealSubmitDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_server.Started()) << "navigation_server.py did not start";
    m_previous = InstallBrowserEngineFactory([](IBrowserEvents& events) -> std::unique_ptr<IBrowserEngine> {
      return std::make_unique<CHelperBrowserEngine>(events, QUELLOR_BROWSER_HELPER);
    });
  }
  void TearDown() override { InstallBrowserEngineFactory(std::move(m_previous)); }

  // Opens the dialog on one of the server's site roots and submits valid
  // input; the engine may still be starting.
  void OpenAndSubmit(const std::string& behaviour) {
    m_root = m_server.Root(behaviour);
    m_dialog.m_settings = Settings{m_root, kSecret};
    m_dialog.m_report = Json::Value(Json::objectValue);
    m_dialog.m_report["DirectX"] = "12";
    ASSERT_TRUE(m_dialog.Create());
    Type(IDC_PHONE, "13800138000");
    Type(IDC_EMAIL, "player@qq.com");
    Press(*m_dialog.GetDlgItem(IDC_SUBMIT));
  }
  void Press(CWnd& control) {
    CRect rect;
    control.GetClientRect(&rect);
    m_backend.Click(control, rect.CenterPoint());
  }
  void Type(int field, std::string_view text) {
    Press(*m_dialog.GetDlgItem(field));
    m_backend.TypeText(m_dialog, text);
  }
  // Presses button `id` of the result dialog of type T as the next step of
  // a loop; notes whether that dialog was the one running.
  template <class T>
  void AnswerNext(int id, bool& shown) {
    m_backend.Queue([this, id, &shown] {
      auto* dialog = dynamic_cast<T*>(m_backend.ActiveWindow());
      shown = dialog != nullptr;
      if (shown) Press(*dialog->GetDlgItem(id));
    });
  }
  // The requests the server received for the submission's request path.
  std::vector<ReceivedRequest> Submissions() {
    const std::string path = m_root.substr(m_root.find('/', m_root.find("://") + 3)) + "pztest/?";
    std::vector<ReceivedRequest> found;
    for (const ReceivedRequest& request : m_server.Requests()) {
      if (request.Path().rfind(path, 0) == 0) found.push_back(request);
    }
    return found;
  }

  CHeadlessDriver& m_backend = UseHeadlessDriver();
  NavigationServer m_server;
  BrowserEngineFactory m_previous;
  std::string m_root;
  CSubmitDialog m_dialog;
};

TEST_F(RealSubmitDialogTest, RedirectToTheSuccessPageShowsTheSuccessDialogAndEndsTheSubmitDialog) {
  bool successShown = false;
  AnswerNext<CSubmitOKDialog>(IDOK, successShown);
  OpenAndSubmit("redirect");
  ASSERT_TRUE(ServeUntil(
      m_backend, [this] { return m_dialog.IsEnded(); }, 30000))
      << "the success page was not reached";
  EXPECT_TRUE(successShown);
  EXPECT_EQ(Submissions().size(), 1u);
}

TEST_F(RealSubmitDialogTest, ServerErrorBringsTheFailureDialogAndTheRetrySendsTheSameRequest) {
  OpenAndSubmit("status500");
  ASSERT_TRUE(ServeUntil(
      m_backend, [this] { return Submissions().size() == 1; }, 30000))
      << "the request did not arrive";
  bool failureShown = false;
  AnswerNext<CSubmitFailDialog>(IDOK, failureShown);
  m_backend.AdvanceClock(kTimeout);
  ASSERT_TRUE(failureShown);
  ASSERT_TRUE(ServeUntil(
      m_backend, [this] { return Submissions().size() == 2; }, 10000))
      << "the retry did not arrive";
  const std::vector<ReceivedRequest> requests = Submissions();
  EXPECT_EQ(requests[1].requestLine, requests[0].requestLine);
  EXPECT_EQ(requests[1].headers, requests[0].headers);

  AnswerNext<CSubmitFailDialog>(IDCANCEL, failureShown);
  m_backend.AdvanceClock(kTimeout);
  EXPECT_TRUE(m_dialog.IsEnded()) << "giving up ends the submit dialog";
  ServeUntil(
      m_backend, [] { return false; }, 300);
  EXPECT_EQ(Submissions().size(), 2u);
}

struct StuckCase {
  const char* behaviour;
  bool stopHelper;  // the helper is stopped (SIGSTOP) once the request is out
};
void PrintTo(const StuckCase& each, std::ostream* out) {
  *out << each.behaviour << (each.stopHelper ? " stopped" : "");
}

class RealSubmitRetryTest : public RealSubmitDialogTest, public ::testing::WithParamInterface<StuckCase> {};

// The browser helpers among the test's own children.
std::vector<pid_t> BrowserHelpers() {
  std::vector<pid_t> helpers;
  for (pid_t child : ChildProcesses(getpid())) {
    std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
    std::string name;
    if (std::getline(comm, name) && name == "quellor-browser") helpers.push_back(child);
  }
  return helpers;
}

TEST_P(RealSubmitRetryTest, RetryAfterALoadThatNeverEndedReachesTheSiteWithTheIdenticalRequest) {
  const StuckCase& each = GetParam();
  OpenAndSubmit(each.behaviour);
  ASSERT_TRUE(ServeUntil(
      m_backend, [this] { return Submissions().size() == 1; }, 30000))
      << "the request did not arrive";
  std::vector<pid_t> stopped;
  if (each.stopHelper) {
    stopped = BrowserHelpers();
    ASSERT_FALSE(stopped.empty());
    for (pid_t helper : stopped) kill(helper, SIGSTOP);
  }
  bool failureShown = false;
  AnswerNext<CSubmitFailDialog>(IDOK, failureShown);
  m_backend.AdvanceClock(kTimeout);
  ASSERT_TRUE(failureShown);
  const bool retried = ServeUntil(
      m_backend, [this] { return Submissions().size() == 2; }, 20000);
  for (pid_t helper : stopped) kill(helper, SIGCONT);
  ASSERT_TRUE(retried) << "the retry did not reach the site";
  const std::vector<ReceivedRequest> requests = Submissions();
  EXPECT_EQ(requests[1].requestLine, requests[0].requestLine);
  EXPECT_EQ(requests[1].headers, requests[0].headers);
}

INSTANTIATE_TEST_SUITE_P(StuckEngines, RealSubmitRetryTest,
                         ::testing::Values(StuckCase{"stuck", false}, StuckCase{"alerts", false},
                                           StuckCase{"status500", true}),
                         [](const ::testing::TestParamInfo<StuckCase>& info) {
                           return std::string(info.param.behaviour) + (info.param.stopHelper ? "Stopped" : "");
                         });

TEST_F(RealSubmitDialogTest, SuccessArrivingWhileTheFailureDialogIsOpenLeavesOnlyTheSuccessDialog) {
  OpenAndSubmit("late");
  ASSERT_TRUE(ServeUntil(
      m_backend, [this] { return Submissions().size() == 1; }, 30000))
      << "the request did not arrive";
  // The time-out comes before the site's late answer: the failure dialog is
  // open when the success page arrives.
  bool failureShown = false;
  m_backend.Queue([&] {
    CWnd* failure = m_backend.ActiveWindow();
    failureShown = dynamic_cast<CSubmitFailDialog*>(failure) != nullptr;
    ServeUntil(
        m_backend, [&] { return m_backend.ActiveWindow() != failure || static_cast<CDialog*>(failure)->IsEnded(); },
        20000);
  });
  bool successShown = false;
  std::size_t windows = 0;
  m_backend.Queue([&] {
    auto* success = dynamic_cast<CSubmitOKDialog*>(m_backend.ActiveWindow());
    successShown = success != nullptr;
    windows = m_backend.TopLevelCount();
    if (success != nullptr) Press(*success->GetDlgItem(IDOK));
  });
  m_backend.AdvanceClock(kTimeout);
  EXPECT_TRUE(failureShown);
  EXPECT_TRUE(successShown);
  EXPECT_EQ(windows, 2u) << "the submit dialog and the success dialog, and no failure dialog";
  EXPECT_TRUE(m_dialog.IsEnded());
  EXPECT_EQ(Submissions().size(), 1u);
}

}  // namespace
}  // namespace quellor::test
