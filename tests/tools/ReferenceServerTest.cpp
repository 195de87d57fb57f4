#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/reader.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/ReportCommand.h"
#include "submit/SubmissionRequest.h"
#include "tests/submit/SubmissionUrlCases.h"

extern char** environ;

namespace quellor {
namespace {

using testing_cases::kTestSecret;
using testing_cases::SubmissionUrlCase;

// The reference server as a child process on a free loopback port. Its
// standard input is a pipe that only we hold: when this process goes away for
// any reason, the server sees end of file and stops.
class ReferenceServer {
 public:
  bool Start(std::string& error) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
      error = std::strerror(errno);
      return false;
    }
    const std::string script = std::string(QUELLOR_SOURCE_DIR) + "/tools/reference_server.py";
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::strncmp(*variable, "QUELLOR_", 8) != 0) environment.push_back(*variable);
    }
    environment.push_back(std::string("QUELLOR_SIGNING_SECRET=") + kTestSecret);
    std::vector<char*> envp;
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const char* argv[] = {QUELLOR_PYTHON,        script.c_str(), "--port", "0",
                          "--stop-on-stdin-eof", "--lifetime",   "120",    nullptr};

    m_pid = fork();
    if (m_pid < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (m_pid == 0) {
      dup2(input[0], STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      execve(argv[0], const_cast<char* const*>(argv), envp.data());
      _exit(127);
    }
    close(input[0]);
    close(output[1]);
    m_stdin = input[1];
    m_stdout = output[0];

    // The first line is the site root; wait for it at most ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string line;
    while (line.find('\n') == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd descriptor{m_stdout, POLLIN, 0};
      if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) {
        error = "the reference server did not report its address in time";
        return false;
      }
      char buffer[256];
      const ssize_t count = read(m_stdout, buffer, sizeof buffer);
      if (count <= 0) {
        error = "the reference server ended before reporting its address";
        return false;
      }
      line.append(buffer, static_cast<std::size_t>(count));
    }
    m_root = line.substr(0, line.find('\n'));
    return m_root.starts_with("http://127.0.0.1:") && m_root.ends_with("/");
  }

  void Stop() {
    if (m_stdin >= 0) close(m_stdin);
    if (m_stdout >= 0) close(m_stdout);
    m_stdin = m_stdout = -1;
    if (m_pid <= 0) return;
    // It stops by itself on end of file; give it two seconds, then insist.
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

  ~ReferenceServer() { Stop(); }

  const std::string& Root() const { return m_root; }

 private:
  pid_t m_pid = -1;
  int m_stdin = -1;
  int m_stdout = -1;
  std::string m_root;
};

struct Response {
  long status = 0;
  std::string location;
  std::string body;
};

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// One plain GET, redirects not followed, bounded in time.
Response Get(const std::string& url) {
  Response response;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  const CURLcode result = curl_easy_perform(curl);
  EXPECT_EQ(result, CURLE_OK) << curl_easy_strerror(result);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  char* location = nullptr;
  curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
  if (location != nullptr) response.location = location;
  curl_easy_cleanup(curl);
  return response;
}

class ReferenceServerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    s_server = new ReferenceServer;
    std::string error;
    if (!s_server->Start(error)) s_startError = new std::string(error);
  }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
    curl_global_cleanup();
  }
  void SetUp() override {
    if (s_startError != nullptr) FAIL() << *s_startError;
  }

  static const std::string& Root() { return s_server->Root(); }
  static Settings ServerSettings() { return Settings{Root(), kTestSecret}; }

  static void ExpectAccepted(const std::string& url) {
    const Response response = Get(url);
    EXPECT_EQ(response.status, 302) << response.body;
    EXPECT_EQ(response.location, Root() + "pztest/success.html");
    if (!response.location.empty()) {
      EXPECT_EQ(Get(response.location).status, 200);
    }
  }

  static ReferenceServer* s_server;
  static std::string* s_startError;
};

ReferenceServer* ReferenceServerTest::s_server = nullptr;
std::string* ReferenceServerTest::s_startError = nullptr;

Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
  return value;
}

TEST_F(ReferenceServerTest, AcceptsEveryUrlOfTheUrlTable) {
  for (const SubmissionUrlCase& c : testing_cases::SubmissionUrlCases()) {
    SCOPED_TRACE(c.name);
    Json::Value report = ParseJson(c.reportJson);
    const std::string url = BuildSubmissionUrl(report, c.phoneText, c.emailText, ServerSettings(), c.randomNumber);
    // The same URL as the table's, below this server's root.
    ASSERT_EQ(url, Root() + c.url.substr(c.siteRoot.size()));
    ExpectAccepted(url);
  }
}

TEST_F(ReferenceServerTest, AcceptsAUrlNumberedByTheClock) {
  Json::Value report(Json::objectValue);
  report["cpu"]["name"] = "  Intel(R) Core(TM) i5 \"quoted\" \\ path/";
  ExpectAccepted(BuildSubmissionUrl(report, "18612345678", "x y+z@mail.example.com\x16", ServerSettings()));
}

TEST_F(ReferenceServerTest, AcceptsWhatQuellorReportPrints) {
  const std::string sample = std::string(QUELLOR_SOURCE_DIR) + "/tools/sample-report.json";
  const std::string machine = std::string(QUELLOR_SOURCE_DIR) + "/tests/detect/fixtures/desktop";
  const std::vector<std::vector<const char*>> commands = {
      {"--report", sample.c_str(), "--phone", "13800138000", "--email", "player@qq.com"},
      {"--root", machine.c_str(), "--phone", "13800138000", "--email", "player@qq.com"},
  };
  const ReportCommandContext context{[](const char* name) -> std::optional<std::string> {
                                       if (std::strcmp(name, "QUELLOR_SITE_ROOT") == 0) return Root();
                                       if (std::strcmp(name, "QUELLOR_SIGNING_SECRET") == 0)
                                         return std::string(kTestSecret);
                                       return std::nullopt;
                                     },
                                     Settings{}, [] { return 4242; }};
  for (const auto& argv : commands) {
    SCOPED_TRACE(argv[0]);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunReportCommand(argv, out, err, context), 0) << err.str();
    const std::string line = out.str();
    ASSERT_TRUE(line.ends_with("&md=4242\n")) << line;
    ExpectAccepted(line.substr(0, line.size() - 1));
  }
}

struct Tampering {
  const char* name;
  std::function<std::string(const std::string& url)> change;
  long status;
};

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(ReferenceServerTest, RejectsTamperedRequests) {
  Json::Value report = ParseJson(testing_cases::SubmissionUrlCases()[3].reportJson);
  Json::Value copy = report;
  const std::string good = BuildSubmissionUrl(report, "15912345678", "li.lei_01@mail.example.cn", ServerSettings(), 99);
  const std::string otherSecret = BuildSubmissionUrl(copy, "15912345678", "li.lei_01@mail.example.cn",
                                                     Settings{Root(), "TestSecret0123456789abcdefghijkm"}, 99);
  ExpectAccepted(good);

  const std::vector<Tampering> tamperings = {
      {"WrongSecret", [&](const std::string&) { return otherSecret; }, 403},
      {"AlteredReportText",
       [](const std::string& url) { return ReplaceFirst(url, "%5c%22core%5c%22%3a8", "%5c%22core%5c%22%3a9"); }, 403},
      {"AlteredChecksum",
       [](const std::string& url) {
         std::string changed = url;
         const std::size_t digit = url.find("checksum%22%3a%22") + 17;
         changed[digit] = changed[digit] == '0' ? '1' : '0';
         return changed;
       },
       403},
      {"PhoneParameterDiffersFromReport",
       [](const std::string& url) { return ReplaceFirst(url, "PhoneNumber=15912345678", "PhoneNumber=15912345679"); },
       400},
      {"NumberMissing", [](const std::string& url) { return url.substr(0, url.rfind("&md=")); }, 400},
      {"NumberTooLarge", [](const std::string& url) { return ReplaceFirst(url, "&md=99", "&md=32768"); }, 400},
      {"DataTruncated", [](const std::string& url) { return ReplaceFirst(url, "%7d%0a&md=", "&md="); }, 400},
  };
  for (const Tampering& tampering : tamperings) {
    SCOPED_TRACE(tampering.name);
    const Response response = Get(tampering.change(good));
    EXPECT_EQ(response.status, tampering.status) << response.body;
    EXPECT_EQ(response.location, "");
  }
}

}  // namespace
}  // namespace quellor
