#include "platform/headless/HeadlessDriver.h"
#include "submit/browser/BrowserProtocol.h"
#include "submit/browser/linux/HelperBrowserEngine.h"
#include "tests/submit/RecordingBrowserEvents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quellor {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(BrowserProtocol, FramesSurviveAnySplitOfTheStream) {
  const std::string url = "http://127.0.0.1/pztest/?data=%7b%7d%0a\xd6";
  const std::string stream = EncodeBrowserFrame(BrowserFrameKind::Ready) +
                             EncodeBrowserFrame(BrowserFrameKind::BeforeNavigate, url) +
                             EncodeBrowserFrame(static_cast<BrowserFrameKind>('Z'), std::string(70000, 'x'));
  BrowserFrameReader reader;
  std::vector<BrowserFrame> frames;
  // Byte by byte: every header and payload arrives in pieces.
  for (char byte : stream) {
    reader.Append(&byte, 1);
    while (auto frame = reader.Next()) frames.push_back(*frame);
  }
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].kind, BrowserFrameKind::Ready);
  EXPECT_EQ(frames[0].payload, "");
  EXPECT_EQ(frames[1].kind, BrowserFrameKind::BeforeNavigate);
  EXPECT_EQ(frames[1].payload, url);
  EXPECT_EQ(static_cast<char>(frames[2].kind), 'Z');
  EXPECT_EQ(frames[2].payload.size(), 70000u);
  EXPECT_FALSE(reader.Broken());
}

TEST(BrowserProtocol, OversizedFrameBreaksTheStream) {
  BrowserFrameReader reader;
  const std::string header("B\x00\x10\x00\x01", 5);  // one byte over the limit
  reader.Append(header.data(), header.size());
  EXPECT_FALSE(reader.Next());
  EXPECT_TRUE(reader.Broken());
  const std::string later = EncodeBrowserFrame(BrowserFrameKind::Ready);
  reader.Append(later.data(), later.size());
  EXPECT_FALSE(reader.Next());
}

// A connected pair of sockets that never block, closed with the test.
class SocketPair {
 public:
  SocketPair() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_ends); }
  ~SocketPair() {
    close(m_ends[0]);
    close(m_ends[1]);
  }
  int Reading() const { return m_ends[0]; }
  int Writing() const { return m_ends[1]; }

 private:
  int m_ends[2] = {-1, -1};
};

TEST(BrowserProtocol, OneTurnReadsAtMostItsShareOfWhatWaits) {
  SocketPair pair;
  const std::string frame = EncodeBrowserFrame(BrowserFrameKind::BeforeNavigate, std::string(1000, 'u'));
  std::size_t waiting = 0;
  while (send(pair.Writing(), frame.data(), frame.size(), MSG_DONTWAIT) == static_cast<ssize_t>(frame.size())) {
    waiting += frame.size();
  }
  ASSERT_GT(waiting, kBrowserReadPerTurn) << "the socket holds too little for the case";
  BrowserFrameReader reader;
  EXPECT_TRUE(ReceiveBrowserFrames(pair.Reading(), reader));
  EXPECT_GT(reader.Received(), 0u);
  EXPECT_LE(reader.Received(), kBrowserReadPerTurn);
}

TEST(BrowserProtocol, ReaderThatIsNeverEmptiedBreaksAtItsBound) {
  BrowserFrameReader reader;
  const std::string frame = EncodeBrowserFrame(BrowserFrameKind::BeforeNavigate, std::string(4096, 'u'));
  std::size_t appended = 0;
  while (!reader.Broken() && appended <= kMaxBrowserBuffered) {
    reader.Append(frame.data(), frame.size());
    appended += frame.size();
  }
  EXPECT_TRUE(reader.Broken());
  EXPECT_LE(reader.Buffered(), kMaxBrowserBuffered);
  EXPECT_FALSE(reader.Next());
}

using test::RecordingBrowserEvents;

bool ProcessExists(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH); }

// The helper engine against the stand-in helper, on the headless backend
// with its descriptor watches served in real time.
class HelperEngineTest : public ::testing::Test {
 protected:
  ~HelperEngineTest() override { unsetenv("QUELLOR_STAND_IN"); }

  std::unique_ptr<CHelperBrowserEngine> Start(const char* mode) {
    setenv("QUELLOR_STAND_IN", mode, 1);
    return std::make_unique<CHelperBrowserEngine>(m_events, kStandIn);
  }

  // The stand-in is a script whose interpreter may take seconds to start
  // on a loaded machine.
  bool ServeUntil(const std::function<bool()>& done) { return test::ServeUntil(m_backend, done, 30000); }

  static constexpr const char* kStandIn = QUELLOR_TEST_DATA_DIR "/stand_in_browser_helper.py";
  CHeadlessDriver& m_backend = UseHeadlessDriver();
  RecordingBrowserEvents m_events;
};

TEST_F(HelperEngineTest, ReportsReadinessNavigationsAndLoads) {
  auto engine = Start("echo");
  // Asked before the helper is ready: the socket keeps it until it is.
  engine->Navigate("http://127.0.0.1:1/pztest/?a=%7b");
  ASSERT_TRUE(ServeUntil([&] { return m_events.Saw("loaded"); }));
  EXPECT_THAT(m_events.m_log, ElementsAre("ready", "navigate http://127.0.0.1:1/pztest/?a=%7b",
                                          "navigate http://127.0.0.1:1/pztest/?a=%7b#next", "loaded"));
}

TEST_F(HelperEngineTest, UnknownFramesAreSkipped) {
  auto engine = Start("unknown");
  engine->Navigate("http://a/");
  ASSERT_TRUE(ServeUntil([&] { return m_events.Saw("navigate http://a/"); }));
  EXPECT_THAT(m_events.m_log, ElementsAre("ready", "navigate http://a/"));
  EXPECT_TRUE(engine->IsRunning());
}

TEST_F(HelperEngineTest, FramesKeepTheirOrderWhenAHandlerServesTheSocketAgain) {
  auto engine = Start("burst");
  // The first navigation's handler runs a nested loop, as a result dialog
  // does, which serves the socket again.
  bool nested = false;
  m_events.m_onNavigate = [&](const std::string&) {
    if (nested) return;
    nested = true;
    engine->Navigate("http://b/");
    ServeUntil([&] { return m_events.m_log.size() >= 7; });
  };
  engine->Navigate("http://a/");
  ASSERT_TRUE(ServeUntil([&] { return m_events.m_log.size() >= 7; }));
  EXPECT_THAT(m_events.m_log,
              ElementsAre("ready", "navigate http://a/#0", "navigate http://a/#1", "navigate http://a/#2",
                          "navigate http://b/#0", "navigate http://b/#1", "navigate http://b/#2"));
}

TEST_F(HelperEngineTest, MissingHelperIsLostAtOnce) {
  for (const std::string& path :
       {std::string("/nonexistent/quellor-browser"), std::string("relative/quellor-browser"), std::string()}) {
    m_events.m_log.clear();
    CHelperBrowserEngine engine(m_events, path);
    engine.Navigate("http://a/");
    EXPECT_FALSE(engine.IsRunning()) << path;
    EXPECT_THAT(m_events.m_log, ElementsAre("lost")) << path;
  }
}

TEST_F(HelperEngineTest, HelperThatEndsOrBreaksTheProtocolIsLost) {
  for (const char* mode : {"exit", "garbage"}) {
    m_events.m_log.clear();
    auto engine = Start(mode);
    const pid_t pid = engine->ProcessId();
    ASSERT_TRUE(ServeUntil([&] { return m_events.Saw("lost"); })) << mode;
    EXPECT_FALSE(engine->IsRunning()) << mode;
    EXPECT_FALSE(ProcessExists(pid)) << mode << ": the helper was not ended and reaped";
    engine->Navigate("http://a/");
    EXPECT_EQ(m_events.m_log.back(), "lost") << mode;
  }
}

TEST_F(HelperEngineTest, KilledHelperIsLost) {
  auto engine = Start("echo");
  ASSERT_TRUE(ServeUntil([&] { return m_events.Saw("ready"); }));
  kill(engine->ProcessId(), SIGKILL);
  ASSERT_TRUE(ServeUntil([&] { return m_events.Saw("lost"); }));
  engine->Navigate("http://a/");
  EXPECT_THAT(m_events.m_log, ElementsAre("ready", "lost"));
}

TEST_F(HelperEngineTest, HelperThatStopsReadingIsEndedInsteadOfBlockingTheProgram) {
  auto engine = Start("deaf");
  ASSERT_TRUE(ServeUntil([&] { return m_events.Saw("ready"); }));
  const pid_t pid = engine->ProcessId();
  const std::string url(64 * 1024, 'u');
  for (int i = 0; i < 200 && engine->IsRunning(); ++i) engine->Navigate(url);
  EXPECT_FALSE(engine->IsRunning());
  EXPECT_THAT(m_events.m_log, ElementsAre("ready", "lost"));
  EXPECT_FALSE(ProcessExists(pid));
}

TEST_F(HelperEngineTest, HelperThatFloodsIsLostAndEnded) {
  auto engine = Start("flood");
  engine->Navigate("http://a/");
  const pid_t pid = engine->ProcessId();
  ASSERT_TRUE(test::ServeUntil(
      m_backend, [&] { return m_events.Saw("lost"); }, 30000));
  EXPECT_FALSE(engine->IsRunning());
  EXPECT_FALSE(ProcessExists(pid));
}

TEST_F(HelperEngineTest, HelperGetsOnlyItsSocketAndLeadsAProcessGroupOfItsOwn) {
  // Left open across exec, as a descriptor of the program's parent would be.
  const int stray = open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 0);
  auto engine = Start("inspect");
  close(stray);
  engine->Navigate("http://a/");
  ASSERT_TRUE(ServeUntil([&] { return m_events.m_log.size() >= 3; }));
  EXPECT_THAT(m_events.m_log, ElementsAre("ready", "navigate fds 0 1 2 3", "navigate group leader"));
}

TEST_F(HelperEngineTest, EndingTheEngineEndsEveryProcessOfTheHelperEvenWhenTheyIgnoreTheRequest) {
  auto engine = Start("linger");
  ASSERT_TRUE(ServeUntil([&] { return m_events.m_log.size() >= 2; }));
  ASSERT_EQ(m_events.m_log[1].rfind("navigate child ", 0), 0u);
  const pid_t child = std::stoi(m_events.m_log[1].substr(15));
  const pid_t helper = engine->ProcessId();
  engine.reset();
  EXPECT_FALSE(ProcessExists(helper));
  // The child was killed with its group; it is reaped by whoever adopted it.
  EXPECT_TRUE(ServeUntil([&] {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string line;
    return !std::getline(stat, line) || line.find(") Z ") != std::string::npos;
  })) << "the helper's child outlived it";
}

TEST_F(HelperEngineTest, EndingTheEngineEndsTheHelper) {
  auto engine = Start("echo");
  ASSERT_TRUE(ServeUntil([&] { return m_events.Saw("ready"); }));
  const pid_t pid = engine->ProcessId();
  engine.reset();
  EXPECT_FALSE(ProcessExists(pid));
  EXPECT_THAT(m_events.m_log, ElementsAre("ready"));
}

// A program folder laid out as installed or as built.
class HelperLocationTest : public ::testing::Test {
 protected:
  HelperLocationTest() {
    char pattern[] = "/tmp/quellor-helper-XXXXXX";
    m_root = mkdtemp(pattern);
    std::filesystem::create_directories(m_root / "bin");
    std::filesystem::create_directories(m_root / "libexec/quellor");
  }
  ~HelperLocationTest() override { std::filesystem::remove_all(m_root); }

  std::string Place(const std::filesystem::path& where, bool executable = true) {
    const std::filesystem::path file = m_root / where;
    std::ofstream(file) << "#!/bin/sh\n";
    using std::filesystem::perms;
    std::filesystem::permissions(file, executable ? perms::owner_all : perms::owner_read);
    return file.string();
  }
  std::string Program() const { return (m_root / "bin/quellor-detector").string(); }

  std::filesystem::path m_root;
};

TEST_F(HelperLocationTest, InstalledHelperInLibexecComesFirst) {
  const std::string installed = Place("libexec/quellor/quellor-browser");
  Place("bin/quellor-browser");
  EXPECT_EQ(FindBrowserHelper(Program()), installed);
}

TEST_F(HelperLocationTest, BuildTreeHelperBesideTheProgram) {
  EXPECT_EQ(FindBrowserHelper(Program()), "");
  const std::string beside = Place("bin/quellor-browser");
  EXPECT_EQ(FindBrowserHelper(Program()), beside);
}

TEST_F(HelperLocationTest, NoExecutableHelperAndNoRelativeProgramPath) {
  Place("libexec/quellor/quellor-browser", false);
  EXPECT_EQ(FindBrowserHelper(Program()), "");
  Place("bin/quellor-browser");
  EXPECT_EQ(FindBrowserHelper("bin/quellor-detector"), "");
}

}  // namespace
}  // namespace quellor
