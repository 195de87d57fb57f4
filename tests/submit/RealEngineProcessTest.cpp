// The real engine as a process among the program's: in a modal dialog on
// the GTK backend, after a crash, and in what it leaves on disk.

#include "platform/Dialog.h"
#include "platform/gtk/GtkBackend.h"
#include "res/ResourceIds.h"
#include "submit/browser/Explorer2.h"
#include "submit/browser/linux/HelperBrowserEngine.h"
#include "tests/submit/NavigationServer.h"
#include "tests/submit/ProcessTree.h"
#include "tests/submit/RecordingBrowserEvents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quellor {

// The dialogs here carry their templates.
const DialogTemplate* FindDialogTemplate(int) { return nullptr; }

namespace test {
namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr const char* kQuery = "pztest/?PhoneNumber=13800138000&Email=player%40qq.com&data=%7b%7d%0a&md=7";

constexpr DialogItemTemplate kItems[] = {
    {1005, DialogItemKind::Control, 37, 59, 12, 13, "", WS_CHILD | WS_VISIBLE, kBrowserControlClass},
};
constexpr DialogTemplate kTemplate{702, 200, 120, WS_POPUP, "", "MS Shell Dlg", 8, kItems};

// Sends its browser to `url` as it opens and ends with 0 on the success
// page, or with 9 when nothing came in 20 seconds.
class CNavigatingDialog : public CDialog {
 public:
  CNavigatingDialog(std::string url, std::string success)
      : CDialog(&kTemplate), m_url(std::move(url)), m_success(std::move(success)) {}

  void OnBeforeNavigate2(const std::string& url) {
    if (url == m_success) EndDialog(0);
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1005, m_browser); }
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    SetTimer(9, 20000);
    m_browser.Navigate(m_url);
    return true;
  }
  void OnTimer(UINT_PTR id) override {
    if (id == 9) EndDialog(9);
  }
  std::span<const EventSinkEntry> GetEventSinkTable() const override {
    static const EventSinkEntry table[] = {
        OnEvent(1005, DISPID_BEFORENAVIGATE2, &CNavigatingDialog::OnBeforeNavigate2),
    };
    return table;
  }

 private:
  CExplorer2 m_browser;
  std::string m_url;
  std::string m_success;
};

TEST(RealEngineInADialog, SuccessPageEndsTheModalDialogOnTheGtkBackend) {
  ASSERT_TRUE(UseGtkBackend(nullptr, nullptr));
  const BrowserEngineFactory previous = InstallBrowserEngineFactory([](IBrowserEvents& events) {
    return std::unique_ptr<IBrowserEngine>(std::make_unique<CHelperBrowserEngine>(events, QUELLOR_BROWSER_HELPER));
  });
  NavigationServer server;
  ASSERT_TRUE(server.Started());
  // A meta refresh: the page itself sends the browser on, after loading.
  const std::string root = server.Root("meta");
  CNavigatingDialog dialog(root + kQuery, root + "pztest/success.html");
  EXPECT_EQ(dialog.DoModal(), 0);
  InstallBrowserEngineFactory(previous);
}

bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Waits in real time, serving nothing, until `done` holds; false when
// `milliseconds` pass first.
bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Ended, and waiting to be reaped by whoever adopted it.
bool IsZombie(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  return std::getline(stat, line) && line.find(") Z ") != std::string::npos;
}

class RealEngineProcessTest : public ::testing::Test {
 protected:
  CHeadlessDriver& m_backend = UseHeadlessDriver();
  RecordingBrowserEvents m_events;
};

TEST_F(RealEngineProcessTest, KilledHelperTakesTheEngineWithItAndIsLost) {
  NavigationServer server;
  ASSERT_TRUE(server.Started());
  CHelperBrowserEngine engine(m_events, QUELLOR_BROWSER_HELPER);
  ASSERT_TRUE(ServeUntil(
      m_backend, [&] { return m_events.Saw("ready"); }, 20000));
  const pid_t helper = engine.ProcessId();
  const std::vector<pid_t> children = ChildProcesses(helper);
  EXPECT_FALSE(children.empty()) << "the engine's processes should be up once it is ready";
  kill(helper, SIGKILL);
  ASSERT_TRUE(ServeUntil(m_backend, [&] { return m_events.Saw("lost"); }));
  engine.Navigate(server.Root("redirect") + kQuery);
  ServeUntil(
      m_backend, [] { return false; }, 500);
  EXPECT_EQ(m_events.m_log.back(), "lost");
  EXPECT_TRUE(server.Requests().empty());
  // Nothing of the engine stays behind.
  for (pid_t child : children) {
    EXPECT_TRUE(ServeUntil(
        m_backend, [child] { return Gone(child); }, 10000))
        << "process " << child << " stayed";
  }
}

// What the descriptors of a process lead to.
std::vector<std::string> Descriptors(pid_t pid) {
  std::vector<std::string> held;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    held.push_back(std::filesystem::read_symlink(entry.path(), error).string());
  }
  return held;
}

TEST_F(RealEngineProcessTest, EveryWayTheHelperEndsTakesTheEnginesProcessesAtOnce) {
  NavigationServer server;
  ASSERT_TRUE(server.Started());
  // Left open across exec, as a descriptor of the program's parent would be.
  const std::string strayPath =
      (std::filesystem::temp_directory_path() / ("quellor-stray-" + std::to_string(getpid()))).string();
  const int stray = open(strayPath.c_str(), O_RDONLY | O_CREAT, 0600);
  ASSERT_GE(stray, 0);
  enum class End { Terminated, EngineEnded, SocketClosed };
  for (End how : {End::Terminated, End::EngineEnded, End::SocketClosed}) {
    SCOPED_TRACE(static_cast<int>(how));
    m_events.m_log.clear();
    auto engine = std::make_unique<CHelperBrowserEngine>(m_events, QUELLOR_BROWSER_HELPER);
    // A page whose script keeps its web process busy for good.
    const std::size_t before = server.Requests().size();
    engine->Navigate(server.Root("stuck") + kQuery);
    ASSERT_TRUE(ServeUntil(
        m_backend, [&] { return server.Requests().size() > before; }, 30000));
    ServeUntil(
        m_backend, [] { return false; }, 500);
    const pid_t helper = engine->ProcessId();
    std::vector<pid_t> processes = ChildProcesses(helper);
    EXPECT_FALSE(processes.empty());
    for (pid_t process : processes) {
      EXPECT_THAT(Descriptors(process), Not(Contains(strayPath))) << "process " << process;
    }
    EXPECT_THAT(Descriptors(helper), Not(Contains(strayPath)));
    processes.push_back(helper);
    switch (how) {
      case End::Terminated: kill(helper, SIGTERM); break;
      case End::EngineEnded: engine.reset(); break;
      // As when the program dies: the helper sees its socket close.
      case End::SocketClosed: shutdown(engine->Socket(), SHUT_RDWR); break;
    }
    // Without serving the program's side: the helper alone ends them all.
    for (pid_t process : processes) {
      EXPECT_TRUE(WaitUntil([process] { return Gone(process) || IsZombie(process); }, 2000))
          << "process " << process << " outlived its helper";
    }
    engine.reset();
  }
  close(stray);
  std::filesystem::remove(strayPath);
}

TEST_F(RealEngineProcessTest, EngineWritesNothingToTheUsersFolders) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("quellor-home-" + std::to_string(getpid()));
  const std::filesystem::path runtime = home.string() + "-runtime";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  const std::string savedHome = getenv("HOME") != nullptr ? getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  for (const char* name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) unsetenv(name);
  {
    NavigationServer server;
    ASSERT_TRUE(server.Started());
    CHelperBrowserEngine engine(m_events, QUELLOR_BROWSER_HELPER);
    // A page with a script, a cookie-less redirect and an attachment.
    for (const char* behaviour : {"script", "download", "redirect"}) {
      const std::size_t from = m_events.m_log.size();
      engine.Navigate(server.Root(behaviour) + kQuery);
      ServeUntil(
          m_backend, [&] { return m_events.Saw("loaded", from) || m_events.Saw("failed", from); }, 20000);
    }
    ServeUntil(
        m_backend, [] { return false; }, 500);
  }
  setenv("HOME", savedHome.c_str(), 1);
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) written.push_back(entry.path());
  EXPECT_THAT(written, ::testing::IsEmpty());
  std::filesystem::remove_all(home);
  std::filesystem::remove_all(runtime);
}

// The modules of the player's input methods that a process has loaded: GTK
// 3's own (immodules/im-*.so) and the ones of ibus and fcitx.
std::vector<std::string> InputMethodModules(pid_t pid) {
  std::vector<std::string> modules;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const bool inputMethod = line.find("/immodules/") != std::string::npos ||
                             line.find("libibus") != std::string::npos || line.find("fcitx") != std::string::npos;
    if (inputMethod && std::find(modules.begin(), modules.end(), line.substr(line.find('/'))) == modules.end())
      modules.push_back(line.substr(line.find('/')));
  }
  return modules;
}

// The helper has no text field, so the input method the desktop names is
// never loaded: ibus's would write its files to the home folder
// (~/.config/ibus/bus). XIM stands in here for the desktop's choice, since
// every GTK 3 has its module.
TEST_F(RealEngineProcessTest, EngineLoadsNoInputMethodWhateverTheDesktopNames) {
  const char* saved = getenv("GTK_IM_MODULE");
  const std::string savedModule = saved != nullptr ? saved : "";
  setenv("GTK_IM_MODULE", "xim", 1);
  {
    NavigationServer server;
    ASSERT_TRUE(server.Started());
    CHelperBrowserEngine engine(m_events, QUELLOR_BROWSER_HELPER);
    engine.Navigate(server.Root("script") + kQuery);
    ASSERT_TRUE(ServeUntil(
        m_backend, [&] { return m_events.Saw("loaded") || m_events.Saw("failed"); }, 20000));
    std::vector<pid_t> processes = ChildProcesses(engine.ProcessId());
    processes.push_back(engine.ProcessId());
    for (pid_t process : processes) {
      EXPECT_THAT(InputMethodModules(process), ::testing::IsEmpty()) << "process " << process;
    }
  }
  if (saved != nullptr) {
    setenv("GTK_IM_MODULE", savedModule.c_str(), 1);
  } else {
    unsetenv("GTK_IM_MODULE");
  }
}

}  // namespace
}  // namespace test
}  // namespace quellor
