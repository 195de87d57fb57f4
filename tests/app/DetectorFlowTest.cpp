// The program's flow on the headless twin: the start command as its pushed
// and presented frames show it, what the submit dialog is given, and the
// ways the process ends (the main window closed, a submit dialog ended, a
// bad setting).
#include "app/BgDlg.h"
#include "app/DetectApp.h"
#include "detect/Detection.h"
#include "platform/WindowSystem.h"
#include "res/ResourceIds.h"
#include "res/Texts.h"
#include "submit/CompactJsonWriter.h"
#include "submit/SubmitDialog.h"
#include "tests/app/TestEnvironment.h"
#include "tests/ui/Composition.h"
#include "ui/AniButton.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace quellor::test {
namespace {

using DetectionRun = std::function<Json::Value(HardwareSummary&)>;

constexpr CRect kStartRect{447, 305, 658, 359};
constexpr CRect kCloseRect{640, 26, 677, 63};
constexpr std::int64_t kGiB = 1073741824;
const Settings kSettings{"http://127.0.0.1:8080/", "0123456789abcdefABCDEF0123456789"};

// A run that finds an 8 GiB machine with the given names.
Json::Value EightGiBMachine(HardwareSummary& summary) {
  summary.CpuName = "  Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz";
  summary.GpuName = "NVIDIA GeForce GTX 1060 6GB";
  summary.OsName = "Debian GNU/Linux 12 (bookworm)";
  summary.MemoryTotal += 8 * kGiB;
  Json::Value report(Json::objectValue);
  report["cpu"]["core"] = 6;
  return report;
}

// A whole run over a fixture machine tree (a missing tree gives the failure
// form).
DetectionRun FixtureMachine(const char* name) {
  return [name](HardwareSummary& summary) {
    DetectionSources sources;
    sources.root = std::filesystem::path(QUELLOR_SOURCE_DIR) / "tests/detect/fixtures" / name;
    return RunDetection(summary, sources);
  };
}

// What the submit dialog holds and shows while it runs.
struct SubmitSeen {
  bool opened = false;
  std::vector<std::string> lines;  // the line controls' texts, top to bottom
  std::string reportText;
  Settings settings;
  bool mainWindowVisible = true;
  // The backend's view: the main window's pixels still on the screen, the
  // fewest windows the screen showed since the start, the dialog kept
  // above another window.
  bool mainWindowOnScreen = true;
  int fewestOnScreen = -1;
  bool submitOwned = true;
};

// Queues a step for the submit dialog's loop: reads the dialog, then ends
// it with `result`; without a result the loop runs dry and its DoModal
// returns -1.
void QueueSubmitDialogStep(CHeadlessDriver& headless, SubmitSeen& seen, std::optional<int> result) {
  headless.Queue([&headless, &seen, result] {
    auto* submit = dynamic_cast<CSubmitDialog*>(headless.ActiveWindow());
    ASSERT_NE(submit, nullptr) << "the submit dialog is not the active window";
    seen.opened = true;
    for (int id : {IDC_CPU, IDC_GPU, IDC_MEMORY, IDC_OS}) seen.lines.push_back(submit->GetDlgItem(id)->GetWindowText());
    seen.reportText = WriteCompactJson(submit->m_report);
    seen.settings = submit->m_settings;
    for (HWND window : CWindowSystem::Get().TopLevels()) {
      if (window == submit->m_hWnd) continue;
      seen.mainWindowVisible = window->IsVisible();
      seen.mainWindowOnScreen = headless.Backend().WindowState(window)->visible;
    }
    seen.fewestOnScreen = headless.Backend().FewestOnScreen();
    seen.submitOwned = headless.State(*submit)->owner != nullptr;
    if (result) submit->EndDialog(*result);
  });
}

class StartCommandTest : public KitTest {
 protected:
  // Creates the main window with `run` as its detection; the end of the
  // process is recorded instead of taking place.
  void Open(DetectionRun run) {
    m_dialog.emplace(kSettings,
                     StartCommandContext{std::move(run), [this](unsigned code) { m_exitCodes.push_back(code); }});
    ASSERT_TRUE(m_dialog->Create());
  }
  // The click, then the run on its worker thread and what its end sets off.
  void ClickStart() {
    Headless().Click(*m_dialog, kStartRect.CenterPoint());
    Headless().FinishWorkers();
  }
  template <class TControl>
  TControl& Control(int id) {
    return dynamic_cast<TControl&>(*m_dialog->GetDlgItem(id));
  }

  std::optional<CBgDlg> m_dialog;
  std::vector<unsigned> m_exitCodes;
};

TEST_F(StartCommandTest, TheAnimationIsOnTheScreenBeforeTheRunAndTheWindowHidesAfterIt) {
  struct AtRun {
    bool ran = false;
    bool startShown = true, animationShown = false, windowVisible = false, windowEnabled = true;
    int pushes = 0, presents = 0, mismatches = -1;
    std::int64_t memoryTotal = -1;
  } atRun;
  Open([&](HardwareSummary& summary) {
    const HeadlessWindowState* state = Headless().State(*m_dialog);
    atRun = {true,
             Control<CTranslucentButton>(IDC_START).IsVisibleFlag(),
             Control<CAniButton>(IDC_DETECTING).IsVisibleFlag(),
             state->visible,
             m_dialog->IsWindowEnabled(),
             state->pushCount,
             state->presentCount,
             Mismatches(Headless(), *m_dialog, CReference({{IDB_MAIN_BACKGROUND, 0, 0}, {IDB_DETECTING_1, 447, 305}}),
                        kStartRect),
             summary.MemoryTotal};
    return EightGiBMachine(summary);
  });
  SubmitSeen seen;
  QueueSubmitDialogStep(Headless(), seen, 0);
  const int pushesBefore = Headless().State(*m_dialog)->pushCount;
  ClickStart();

  ASSERT_TRUE(atRun.ran);
  EXPECT_FALSE(atRun.startShown);
  EXPECT_TRUE(atRun.animationShown);
  EXPECT_TRUE(atRun.windowVisible);
  EXPECT_FALSE(atRun.windowEnabled) << "no input while the run lasts";
  EXPECT_GE(atRun.pushes, pushesBefore + 2) << "one frame without the start button, one with the animation";
  EXPECT_EQ(atRun.presents, atRun.pushes) << "the last frame must be on the screen before the run";
  EXPECT_EQ(atRun.mismatches, 0) << "the frame on the screen shows the animation in the start button's place";
  EXPECT_EQ(atRun.memoryTotal, 0);

  EXPECT_TRUE(seen.opened);
  EXPECT_FALSE(seen.mainWindowVisible) << "hidden before the submit dialog opens";
  EXPECT_FALSE(Headless().State(*m_dialog)->visible) << "never shown again";
  EXPECT_TRUE(Control<CTranslucentButton>(IDC_START).IsVisibleFlag());
  EXPECT_FALSE(Control<CAniButton>(IDC_DETECTING).IsVisibleFlag());
  EXPECT_EQ(m_exitCodes, std::vector<unsigned>{0});
}

TEST_F(StartCommandTest, TheMainWindowLeavesTheScreenOnlyOnceTheSubmitDialogsFirstFrameIsThere) {
  Open(EightGiBMachine);
  SubmitSeen seen;
  QueueSubmitDialogStep(Headless(), seen, 0);
  Headless().Backend().ResetFewestOnScreen();
  ClickStart();

  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.fewestOnScreen, 1) << "for a moment the screen showed neither window";
  EXPECT_FALSE(seen.mainWindowOnScreen) << "the main window stayed beside the submit dialog";
  EXPECT_FALSE(seen.mainWindowVisible) << "the hidden main window still counts as shown";
  EXPECT_FALSE(seen.submitOwned) << "the submit dialog is a window of its own (the program's task-bar entry)";
}

// The run waits on its worker thread until the test lets it go; meanwhile
// the virtual clock plays the animation and every kind of input is tried.
TEST_F(StartCommandTest, WhileTheRunLastsTheAnimationPlaysAndInputIsIgnored) {
  const std::thread::id windowThread = std::this_thread::get_id();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> runs = 0;
  std::atomic<bool> ranOnWindowThread = false;
  Open([&](HardwareSummary& summary) {
    ++runs;
    // On the window thread a wait would never end: nothing could release it.
    if (std::this_thread::get_id() == windowThread) {
      ranOnWindowThread = true;
    } else {
      released.wait();
    }
    return EightGiBMachine(summary);
  });
  SubmitSeen seen;
  QueueSubmitDialogStep(Headless(), seen, 0);
  Headless().Click(*m_dialog, kStartRect.CenterPoint());
  ASSERT_FALSE(ranOnWindowThread) << "the run blocked the window thread";
  EXPECT_FALSE(seen.opened);

  const auto frameShown = [&](unsigned frame) {
    return Mismatches(Headless(), *m_dialog, CReference({{IDB_MAIN_BACKGROUND, 0, 0}, {frame, 447, 305}}), kStartRect);
  };
  for (unsigned frame : {IDB_DETECTING_1, IDB_DETECTING_2, IDB_DETECTING_3, IDB_DETECTING_1}) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(frameShown(frame), 0);
    EXPECT_EQ(Headless().State(*m_dialog)->presentCount, Headless().State(*m_dialog)->pushCount);
    Headless().AdvanceClock(CAniButton::kFramePeriodMs);
  }

  const std::function<void()> inputs[] = {
      [&] { Headless().Click(*m_dialog, kCloseRect.CenterPoint()); },
      [&] { Headless().MouseMove(*m_dialog, kCloseRect.CenterPoint()); },
      [&] { Headless().Click(*m_dialog, kStartRect.CenterPoint()); },
      [&] { Headless().PressKey(*m_dialog, VK_ESCAPE); },
      [&] { Headless().PressKey(*m_dialog, VK_RETURN); },
      // The desktop's close button.
      [&] { m_dialog->SendMessage(WM_CLOSE); },
  };
  for (const auto& input : inputs) input();
  EXPECT_TRUE(Headless().State(*m_dialog)->visible);
  EXPECT_EQ(Mismatches(Headless(), *m_dialog, CReference({{IDB_MAIN_BACKGROUND, 0, 0}, {IDB_CLOSE_NORMAL, 640, 26}}),
                       kCloseRect),
            0)
      << "no hover look on the close button";
  EXPECT_EQ(Headless().PendingSteps(), 1u) << "no dialog ran";
  EXPECT_TRUE(m_exitCodes.empty());

  release.set_value();
  Headless().FinishWorkers();
  EXPECT_TRUE(seen.opened);
  EXPECT_EQ(seen.lines,
            (std::vector<std::string>{"  Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz", "NVIDIA GeForce GTX 1060 6GB", "8G",
                                      "Debian GNU/Linux 12 (bookworm)"}));
  EXPECT_FALSE(Headless().State(*m_dialog)->visible);
  EXPECT_EQ(m_exitCodes, std::vector<unsigned>{0});

  // A second end message is not a second run's end.
  m_dialog->PostMessage(CBgDlg::WM_DETECTION_DONE);
  CWindowSystem::Get().DispatchPosted();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(m_exitCodes, std::vector<unsigned>{0});
  EXPECT_EQ(Headless().Stalls(), 0);
}

struct HandOverCase {
  const char* name;
  DetectionRun run;
  std::vector<std::string> lines;
  bool readsMachineTree = false;  // a fixture tree, which only the Linux probes read
};

// The case's name in CTest's listing instead of its bytes.
void PrintTo(const HandOverCase& c, std::ostream* out) { *out << c.name; }

class HandOverTest : public StartCommandTest, public testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOverTest, TheSubmitDialogShowsTheFourLinesAndHoldsTheReportAndTheSettings) {
  if (GetParam().readsMachineTree && !DetectionReadsMachineTrees()) {
    GTEST_SKIP() << "this build's detection asks the running system, not a machine tree";
  }
  Open(GetParam().run);
  SubmitSeen seen;
  QueueSubmitDialogStep(Headless(), seen, 0);
  ClickStart();

  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.lines, GetParam().lines);
  HardwareSummary again;
  EXPECT_EQ(seen.reportText, WriteCompactJson(GetParam().run(again)));
  EXPECT_EQ(seen.settings.siteRoot, kSettings.siteRoot);
  EXPECT_EQ(seen.settings.signingSecret, kSettings.signingSecret);
  EXPECT_EQ(m_exitCodes, std::vector<unsigned>{0});
}

INSTANTIATE_TEST_SUITE_P(
    Runs, HandOverTest,
    testing::Values(HandOverCase{"EightGiB",
                                 EightGiBMachine,
                                 {"  Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz", "NVIDIA GeForce GTX 1060 6GB", "8G",
                                  "Debian GNU/Linux 12 (bookworm)"}},
                    HandOverCase{"FixtureLaptop",
                                 FixtureMachine("laptop"),
                                 {"11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz",
                                  "Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]", "12G", "Ubuntu 22.04.3 LTS"},
                                 true},
                    // The failure form still opens the dialog.
                    HandOverCase{"FailedRun", FixtureMachine("no-such-machine"), {"", "", "0M", ""}, true}),
    [](const testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

TEST_F(StartCommandTest, TheProcessEndsWithZeroHoweverTheSubmitDialogEnds) {
  // Its close button (0), a cancel (IDCANCEL), and a dialog that cannot run
  // (its DoModal returns -1).
  for (const std::optional<int> result : {std::optional<int>(0), std::optional<int>(IDCANCEL), std::optional<int>()}) {
    SCOPED_TRACE(result ? std::to_string(*result) : "none");
    m_dialog.reset();
    m_exitCodes.clear();
    Open(EightGiBMachine);
    SubmitSeen seen;
    QueueSubmitDialogStep(Headless(), seen, result);
    ClickStart();
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(m_exitCodes, std::vector<unsigned>{0});
  }
}

// The application object, with a count of its ExitInstance calls.
class CObservedApp : public CDetectApp {
 public:
  using CDetectApp::CDetectApp;
  int ExitInstance() override {
    ++m_exitInstanceCalls;
    return CDetectApp::ExitInstance();
  }
  int m_exitInstanceCalls = 0;
};

// The context of a test run: the environment given, nothing built in, the
// run counted, the end of the process recorded.
DetectAppContext TestContext(std::map<std::string, std::string> environment, int& runs, std::vector<unsigned>& exits) {
  return DetectAppContext{
      [environment](const char* name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
      },
      Settings{},
      StartCommandContext{[&runs](HardwareSummary& summary) {
                            ++runs;
                            return EightGiBMachine(summary);
                          },
                          [&exits](unsigned code) { exits.push_back(code); }},
  };
}

int RunProgram() {
  char name[] = "quellor-detector";
  char* argv[] = {name, nullptr};
  return AfxWinMain(1, argv);
}

const std::map<std::string, std::string> kGoodEnvironment{{kSiteRootSettingName, kSettings.siteRoot},
                                                          {kSigningSecretSettingName, kSettings.signingSecret}};

TEST(DetectAppTest, ClosingTheMainWindowEndsThroughExitInstance) {
  struct Row {
    const char* how;
    std::function<void(CHeadlessDriver&, CWnd&)> close;
  };
  const Row rows[] = {
      {"close button", [](CHeadlessDriver& headless, CWnd& main) { headless.Click(main, kCloseRect.CenterPoint()); }},
      {"Escape", [](CHeadlessDriver& headless, CWnd& main) { headless.PressKey(main, VK_ESCAPE); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    CHeadlessDriver& headless = UseHeadlessDriver();
    int runs = 0;
    std::vector<unsigned> exits;
    CObservedApp app(TestContext(kGoodEnvironment, runs, exits));
    bool closed = false;
    headless.Queue([&] {
      CWnd* main = headless.ActiveWindow();
      ASSERT_NE(main, nullptr);
      EXPECT_EQ(app.m_pMainWnd, main);
      EXPECT_EQ(headless.State(*main)->title, texts::kWindowTitle);
      row.close(headless, *main);
      closed = true;
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(headless.Stalls(), 0) << "the main window's loop ended by the close, not by running dry";
    EXPECT_EQ(app.m_exitInstanceCalls, 1);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(exits.empty());
  }
}

TEST(DetectAppTest, ABadSettingIsAChineseMessageBoxAndALineNamingItAndNothingRuns) {
  const std::string goodRoot = kSettings.siteRoot;
  const std::string goodSecret = kSettings.signingSecret;
  // A secret pasted where the root belongs must not leak either.
  const std::string pastedSecret = "Zq8WmT3xK9vB2nR7pL4sY6dF1hJ5cG0a";
  struct Row {
    std::map<std::string, std::string> environment;
    const char* named;
    std::string value;  // never shown
    const char* shown;  // the message box's whole text
  };
  const Row rows[] = {
      // A copy built without the site's settings, started from the menu.
      {{}, kSiteRootSettingName, "", texts::kNotSetUpError},
      {{{kSigningSecretSettingName, goodSecret}}, kSiteRootSettingName, "", texts::kNotSetUpError},
      {{{kSiteRootSettingName, "ftp://files.example/"}, {kSigningSecretSettingName, goodSecret}},
       kSiteRootSettingName,
       "ftp://files.example/",
       texts::kSettingsError},
      {{{kSiteRootSettingName, pastedSecret}, {kSigningSecretSettingName, goodSecret}},
       kSiteRootSettingName,
       pastedSecret,
       texts::kSettingsError},
      {{{kSiteRootSettingName, goodRoot}}, kSigningSecretSettingName, "", texts::kNotSetUpError},
      {{{kSiteRootSettingName, goodRoot}, {kSigningSecretSettingName, pastedSecret.substr(1)}},
       kSigningSecretSettingName,
       pastedSecret.substr(1),
       texts::kSettingsError},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.named) + " " + row.value);
    CHeadlessDriver& headless = UseHeadlessDriver();
    int runs = 0;
    std::vector<unsigned> exits;
    CObservedApp app(TestContext(row.environment, runs, exits));
    headless.Queue([] {});

    testing::internal::CaptureStderr();
    const int exitCode = RunProgram();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, kExitBadSetting);
    EXPECT_EQ(app.m_exitInstanceCalls, 1);
    ASSERT_EQ(headless.MessageBoxes().size(), 1u);
    const HeadlessMessageBox& box = headless.MessageBoxes().front();
    EXPECT_EQ(box.caption, texts::kWindowTitle);
    EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
    // The player's message is the program's own, without the operator's
    // words: no setting's name, no English.
    EXPECT_EQ(box.text, row.shown);
    EXPECT_NE(err.find(row.named), std::string::npos) << err;
    if (!row.value.empty()) {
      EXPECT_EQ(box.text.find(row.value), std::string::npos) << box.text;
      EXPECT_EQ(err.find(row.value), std::string::npos) << err;
    }
    EXPECT_EQ(headless.PendingSteps(), 1u) << "no window ran a loop";
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(exits.empty());
  }
}

TEST(DetectAppTest, TheSettingsAreReadThenKeptFromEveryProcessStartedLater) {
  // Whatever the program starts after its start-up (the browser helper and
  // the engine's processes, the desktop's browser) inherits the environment.
  for (const bool good : {true, false}) {
    SCOPED_TRACE(good ? "good settings" : "a bad setting");
    CHeadlessDriver& headless = UseHeadlessDriver();
    SetTestEnvironment(kSiteRootSettingName, kSettings.siteRoot.c_str());
    SetTestEnvironment(kSigningSecretSettingName, good ? kSettings.signingSecret.c_str() : "short");
    int runs = 0;
    std::vector<unsigned> exits;
    DetectAppContext context = TestContext({}, runs, exits);
    context.environment = ProcessEnvironment;
    CObservedApp app(std::move(context));
    if (good) {
      headless.Queue([&] {
        EXPECT_EQ(std::getenv(kSigningSecretSettingName), nullptr) << "while the main window runs";
        headless.PressKey(*headless.ActiveWindow(), VK_ESCAPE);
      });
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram(), good ? 0 : kExitBadSetting);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::getenv(kSigningSecretSettingName), nullptr);
    EXPECT_EQ(std::getenv(kSiteRootSettingName), nullptr);
    UnsetTestEnvironment(kSiteRootSettingName);
    UnsetTestEnvironment(kSigningSecretSettingName);
  }
}

// The real end of the process after the start command, in a child process:
// exit code 0 whatever the submit dialog returned, and neither ExitInstance
// nor the application object's destructor runs (either would change the
// exit code).
class CStrictApp : public CDetectApp {
 public:
  using CDetectApp::CDetectApp;
  ~CStrictApp() override { _exit(4); }
  int ExitInstance() override { _exit(3); }
};

TEST(DetectorDeathTest, TheStartCommandEndsTheProcessWithZeroAtOnce) {
  for (const std::optional<int> result : {std::optional<int>(0), std::optional<int>(IDCANCEL), std::optional<int>()}) {
    SCOPED_TRACE(result ? std::to_string(*result) : "none");
    EXPECT_EXIT(
        {
          CHeadlessDriver& headless = UseHeadlessDriver();
          int runs = 0;
          std::vector<unsigned> exits;
          DetectAppContext context = TestContext(kGoodEnvironment, runs, exits);
          context.start.exitProcess = nullptr;
          CStrictApp app(std::move(context));
          SubmitSeen seen;
          headless.Queue([&headless] { headless.Click(*headless.ActiveWindow(), kStartRect.CenterPoint()); });
          QueueSubmitDialogStep(headless, seen, result);
          RunProgram();
          _exit(5);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace quellor::test
