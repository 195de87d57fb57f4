#include "app/ReportCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "detect/Detection.h"
#include "res/Texts.h"
#include "tests/submit/SubmissionUrlCases.h"

namespace quellor {
namespace {

namespace fs = std::filesystem;
using testing_cases::kTestRoot;
using testing_cases::kTestSecret;

const std::string kPhonePrompt = std::string(texts::kPhonePrompt) + "\n";
const std::string kEmailPrompt = std::string(texts::kEmailPrompt) + "\n";

const testing_cases::SubmissionUrlCase& UrlCase(std::string_view name) {
  return testing_cases::FindSubmissionUrlCase(name);
}

struct CommandCase {
  const char* name;
  // "{dir}" stands for the test's file folder, "{machines}" for the
  // detection's fixture machines.
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  int status;
  std::string out;          // exact
  std::string errContains;  // empty: nothing on standard error
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

const std::map<std::string, std::string> kGoodEnvironment = {{"QUELLOR_SITE_ROOT", kTestRoot},
                                                             {"QUELLOR_SIGNING_SECRET", kTestSecret}};

class ReportCommandTest : public testing::TestWithParam<CommandCase> {
 protected:
  static void SetUpTestSuite() {
    s_dir = new fs::path(fs::temp_directory_path() / ("quellor-report-test-" + std::to_string(::getpid())));
    fs::create_directories(*s_dir / "folder");
    Write("full.json", UrlCase("FullReport").reportJson);
    Write("failed.json", "\"\"");
    Write("broken.json", "{\"cpu\":");
    Write("trailing.json", "{} {}");
    Write("comment.json", "// note\n{}");
    Write("empty.json", "");
    Write("deep.json", std::string(1001, '[') + std::string(1001, ']'));
    Write("huge.json", "{\"cpu\":\"" + std::string(2 << 20, 'x') + "\"}");
  }
  static void TearDownTestSuite() {
    fs::remove_all(*s_dir);
    delete s_dir;
  }
  static void Write(const char* name, const std::string& text) {
    std::ofstream(*s_dir / name, std::ios::binary) << text;
  }

  static fs::path* s_dir;
};

fs::path* ReportCommandTest::s_dir = nullptr;

TEST_P(ReportCommandTest, Runs) {
  const CommandCase& c = GetParam();
  if (!DetectionReadsMachineTrees() &&
      std::any_of(c.arguments.begin(), c.arguments.end(),
                  [](const std::string& argument) { return argument.starts_with("--root"); })) {
    GTEST_SKIP() << "machine trees are read on Linux only";
  }
  std::vector<std::string> arguments;
  for (std::string argument : c.arguments) {
    if (const auto at = argument.find("{dir}"); at != std::string::npos) {
      argument.replace(at, 5, s_dir->string());
    }
    if (const auto at = argument.find("{machines}"); at != std::string::npos) {
      argument.replace(at, 10, std::string(QUELLOR_SOURCE_DIR) + "/tests/detect/fixtures");
    }
    arguments.push_back(argument);
  }
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());

  const ReportCommandContext context{[&](const char* name) -> std::optional<std::string> {
                                       const auto found = c.environment.find(name);
                                       if (found == c.environment.end()) return std::nullopt;
                                       return found->second;
                                     },
                                     Settings{}, [] { return 12345; }};
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunReportCommand(argv, out, err, context), c.status);
  EXPECT_EQ(out.str(), c.out);
  if (c.errContains.empty()) {
    EXPECT_EQ(err.str(), "");
  } else {
    EXPECT_NE(err.str().find(c.errContains), std::string::npos) << err.str();
    // One line per complaint; the secret never shows.
    const std::string text = err.str();
    EXPECT_EQ(text.back(), '\n');
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_EQ(text.find(kTestSecret), std::string::npos);
  }
}

// A case of the URL table with another random number.
std::string UrlLine(std::string_view name, const char* randomNumber) {
  std::string url = UrlCase(name).url;
  url.replace(url.rfind("&md=") + 4, std::string::npos, randomNumber);
  return url + "\n";
}

std::string FullUrlLine() { return UrlLine("FullReport", "12345"); }

// The failed-detection case of the URL table, with this test's number.
std::string FailedDetectionUrlLine() { return UrlLine("FailedDetectionString", "12345"); }

std::vector<std::string> FullWith(std::initializer_list<std::string> more) {
  std::vector<std::string> arguments = {"--report",    "{dir}/full.json", "--phone",
                                        "15912345678", "--email",         "li.lei_01@mail.example.cn"};
  arguments.insert(arguments.end(), more);
  return arguments;
}

const std::vector<std::string> kFull = FullWith({});

std::vector<std::string> WithReport(const std::string& file, const std::string& phone = "15912345678",
                                    const std::string& email = "li.lei_01@mail.example.cn") {
  return {"--report", "{dir}/" + file, "--phone", phone, "--email", email};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportCommandTest,
    testing::Values(
        CommandCase{"PrintsTheUrl", kFull, kGoodEnvironment, 0, FullUrlLine(), ""},
        CommandCase{"EqualsForm",
                    {"--email=li.lei_01@mail.example.cn", "--phone=15912345678", "--report={dir}/full.json"},
                    kGoodEnvironment,
                    0,
                    FullUrlLine(),
                    ""},
        CommandCase{"FailedDetectionReport", WithReport("failed.json", "13800138000", "player@qq.com"),
                    kGoodEnvironment, 0, FailedDetectionUrlLine(), ""},
        CommandCase{"PhoneRejected", WithReport("full.json", "12345678901"), kGoodEnvironment, 2, "", kPhonePrompt},
        CommandCase{"PhoneEmpty", WithReport("full.json", ""), kGoodEnvironment, 2, "", kPhonePrompt},
        CommandCase{"EmailRejected", WithReport("full.json", "15912345678", "a@b.c"), kGoodEnvironment, 2, "",
                    kEmailPrompt},
        CommandCase{"BothRejected", WithReport("full.json", "1", "a"), kGoodEnvironment, 2, "",
                    kPhonePrompt + kEmailPrompt},
        // Input is judged before the file is touched.
        CommandCase{"RejectedInputBeforeMissingFile", WithReport("none.json", "1"), kGoodEnvironment, 2, "",
                    kPhonePrompt},
        CommandCase{"RandomNumberGiven", FullWith({"--random-number", "0"}), kGoodEnvironment, 0,
                    UrlLine("FullReport", "0"), ""},
        CommandCase{"RandomNumberLargest", FullWith({"--random-number=32767"}), kGoodEnvironment, 0,
                    UrlLine("FullReport", "32767"), ""},
        CommandCase{"RandomNumberTooLarge", FullWith({"--random-number", "32768"}), kGoodEnvironment, 2, "",
                    "--random-number takes a number from 0 to 32767"},
        CommandCase{"RandomNumberNotDigits", FullWith({"--random-number", "+12"}), kGoodEnvironment, 2, "",
                    "--random-number takes a number from 0 to 32767"},
        CommandCase{"RandomNumberWithoutRequest",
                    {"--json", "--random-number", "5"},
                    {},
                    2,
                    "",
                    "--random-number goes with --phone and --email"},
        CommandCase{"MissingFile", WithReport("none.json"), kGoodEnvironment, 2, "",
                    "none.json: No such file or directory"},
        CommandCase{"Directory", WithReport("folder"), kGoodEnvironment, 2, "", "Is a directory"},
        CommandCase{"NotJson", WithReport("broken.json"), kGoodEnvironment, 2, "", "broken.json is not JSON"},
        CommandCase{"TrailingText", WithReport("trailing.json"), kGoodEnvironment, 2, "", "is not JSON"},
        CommandCase{"Comment", WithReport("comment.json"), kGoodEnvironment, 2, "", "is not JSON"},
        CommandCase{"EmptyFile", WithReport("empty.json"), kGoodEnvironment, 2, "", "is not JSON"},
        // JsonCpp throws past its nesting limit; a report is three levels deep.
        CommandCase{"DeepReport", WithReport("deep.json"), kGoodEnvironment, 2, "",
                    "deep.json is not JSON: nested more than 100 levels deep"},
        CommandCase{"HugeReport", WithReport("huge.json"), kGoodEnvironment, 2, "",
                    "huge.json is larger than 1 MiB; a hardware report is a few kilobytes"},

        CommandCase{"NoSettings", kFull, {}, 2, "", "QUELLOR_SITE_ROOT is not set"},
        CommandCase{"BadSecret",
                    kFull,
                    {{"QUELLOR_SITE_ROOT", kTestRoot}, {"QUELLOR_SIGNING_SECRET", "tooShort"}},
                    2,
                    "",
                    "QUELLOR_SIGNING_SECRET"},
        CommandCase{"BadRoot",
                    kFull,
                    {{"QUELLOR_SITE_ROOT", "quellor.test"}, {"QUELLOR_SIGNING_SECRET", kTestSecret}},
                    2,
                    "",
                    "QUELLOR_SITE_ROOT"},
        CommandCase{"UnknownOption", {"--bogus"}, kGoodEnvironment, 2, "", "unknown option --bogus"},
        CommandCase{"StrayArgument", {"report.json"}, kGoodEnvironment, 2, "", "unexpected argument report.json"},
        CommandCase{"MissingValue", {"--report"}, kGoodEnvironment, 2, "", "--report needs a value"},
        CommandCase{
            "Twice", {"--phone", "1", "--phone", "2"}, kGoodEnvironment, 2, "", "--phone is given more than once"},
        CommandCase{"ReportWithoutEmail",
                    {"--report", "x", "--phone", "1"},
                    kGoodEnvironment,
                    2,
                    "",
                    "--report needs both --phone and --email"},
        CommandCase{"PhoneWithoutEmail",
                    {"--phone", "15912345678"},
                    kGoodEnvironment,
                    2,
                    "",
                    "--phone and --email go together"},
        CommandCase{"FlagWithValue", {"--help=yes"}, kGoodEnvironment, 2, "", "takes no value"},
        CommandCase{"JsonAndSummary", {"--json", "--summary"}, {}, 2, "", "exclude each other"},
        CommandCase{"ReportWithRoot",
                    {"--root", "/", "--report", "x", "--phone", "1", "--email", "a"},
                    kGoodEnvironment,
                    2,
                    "",
                    "--report takes a saved report"},
        CommandCase{"UrlAndJson",
                    {"--json", "--phone", "1", "--email", "a"},
                    kGoodEnvironment,
                    2,
                    "",
                    "not --json or --summary"},
        CommandCase{
            "RootNotADirectory", {"--root", "{dir}/full.json", "--json"}, {}, 2, "", "full.json: not a directory"},
        CommandCase{"RootMissing", {"--root", "{dir}/none", "--summary"}, {}, 2, "", "none: No such file or directory"},
        // Detection needs no settings; only a request does.
        CommandCase{"SummaryOfAMachine",
                    {"--summary", "--root", "{machines}/desktop"},
                    {},
                    0,
                    "AMD Ryzen 7 5800X 8-Core Processor\n"
                    "NVIDIA GeForce RTX 3060\n"
                    "32G\n"
                    "Debian GNU/Linux 12 (bookworm)\n",
                    ""},
        CommandCase{
            "JsonOfAnEmptyMachine", {"--root={machines}/empty", "--json"}, {}, 0, "{\"cpu\":{\"core\":1}}\n", ""},
        CommandCase{"DescribesAMachine",
                    {"--root", "{machines}/desktop"},
                    {},
                    0,
                    "处理器    AMD Ryzen 7 5800X 8-Core Processor\n"
                    "显卡      NVIDIA GeForce RTX 3060\n"
                    "内存      32G\n"
                    "操作系统  Debian GNU/Linux 12 (bookworm)\n",
                    ""},
        CommandCase{"DetectedReportInputRejected",
                    {"--root", "{machines}/desktop", "--phone", "1", "--email", "a@b.cn"},
                    kGoodEnvironment,
                    2,
                    "",
                    kPhonePrompt},
        CommandCase{"DetectedReportNeedsSettings",
                    {"--root", "{machines}/desktop", "--phone", "15912345678", "--email", "a@b.cn"},
                    {},
                    2,
                    "",
                    "QUELLOR_SITE_ROOT is not set"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(ReportCommand, DescribesWhatWasNotFoundAndWhere) {
  if (!DetectionReadsMachineTrees()) GTEST_SKIP() << "machine trees are read on Linux only";
  const std::string machine = std::string(QUELLOR_SOURCE_DIR) + "/tests/detect/fixtures/empty";
  const char* argv[] = {"--root", machine.c_str()};
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunReportCommand(argv, out, err, ReportCommandContext{}), 0);
  const std::string text = out.str();
  EXPECT_TRUE(
      text.starts_with("处理器    （未检测到）\n"
                       "显卡      （未检测到）\n"
                       "内存      0M\n"
                       "操作系统  （未检测到）\n"
                       "\n未检测到:\n  "))
      << text;
  EXPECT_NE(text.find(machine), std::string::npos) << "notes name the paths they tried";
  EXPECT_EQ(err.str(), "");
}

TEST(ReportCommand, UrlOfTheDetectedReportCarriesIt) {
  if (!DetectionReadsMachineTrees()) GTEST_SKIP() << "machine trees are read on Linux only";
  const std::string machine = std::string(QUELLOR_SOURCE_DIR) + "/tests/detect/fixtures/empty";
  const char* argv[] = {"--root", machine.c_str(), "--phone", "15912345678", "--email", "a@b.cn"};
  const ReportCommandContext context{
      [](const char* name) -> std::optional<std::string> { return kGoodEnvironment.at(name); }, Settings{},
      [] { return 7; }};
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunReportCommand(argv, out, err, context), 0) << err.str();
  // The empty machine's report plus the player's two values.
  EXPECT_NE(out.str().find("%5c%22cpu%5c%22%3a%7b%5c%22core%5c%22%3a1%7d"), std::string::npos) << out.str();
  EXPECT_TRUE(out.str().ends_with("&md=7\n")) << out.str();
}

TEST(ReportCommand, RootIsRefusedExactlyWhereMachineTreesAreNotRead) {
  const char* argv[] = {"--root", ".", "--json"};
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunReportCommand(argv, out, err, ReportCommandContext{});
  const bool refused = err.str().find("--root reads Linux machine trees") != std::string::npos;
  EXPECT_EQ(refused, !DetectionReadsMachineTrees()) << err.str();
  EXPECT_EQ(status, refused ? 2 : 0);
  EXPECT_EQ(out.str().empty(), refused);
}

std::string ReportUrlPrefix() {
  return std::string(kTestRoot) + "pztest/?PhoneNumber=15912345678&Email=a%40b.cn&data=";
}

// A report that never ends is refused once it passes the limit.
TEST(ReportCommand, EndlessReportIsRefused) {
  if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
  const char* argv[] = {"--report", "/dev/zero", "--phone", "15912345678", "--email", "a@b.cn"};
  const ReportCommandContext context{
      [](const char* name) -> std::optional<std::string> { return kGoodEnvironment.at(name); }, Settings{},
      [] { return 7; }};
  std::ostringstream out, err;
  EXPECT_EQ(RunReportCommand(argv, out, err, context), 2);
  EXPECT_EQ(err.str(), "quellor-report: /dev/zero is larger than 1 MiB; a hardware report is a few kilobytes\n");
  EXPECT_EQ(out.str(), "");
}

TEST(ReportCommand, ReportNestedWithinTheLimitIsSent) {
  const fs::path file = fs::temp_directory_path() / ("quellor-nested-" + std::to_string(::getpid()));
  std::ofstream(file) << "{\"a\":" << std::string(98, '[') << std::string(98, ']') << "}";
  const std::string path = file.string();
  const char* argv[] = {"--report", path.c_str(), "--phone", "15912345678", "--email", "a@b.cn"};
  const ReportCommandContext context{
      [](const char* name) -> std::optional<std::string> { return kGoodEnvironment.at(name); }, Settings{},
      [] { return 7; }};
  std::ostringstream out, err;
  EXPECT_EQ(RunReportCommand(argv, out, err, context), 0) << err.str();
  EXPECT_TRUE(out.str().starts_with(ReportUrlPrefix())) << out.str();
  fs::remove(file);
}

// A root that is a directory but cannot be read (as for another user) gives
// the report's failure form: the request still goes out, with PlayerInfo
// alone, and standard error says why.
TEST(ReportCommand, UnreadableRootIsSaidAndTheRequestKept) {
  if (!DetectionReadsMachineTrees()) GTEST_SKIP() << "machine trees are read on Linux only";
  const std::string machine = std::string(QUELLOR_SOURCE_DIR) + "/tests/detect/fixtures/empty";
  ReportCommandContext context{
      [](const char* name) -> std::optional<std::string> { return kGoodEnvironment.at(name); }, Settings{},
      [] { return 7; },
      [](HardwareSummary&, const DetectionSources& sources) {
        sources.notes->push_back("detection: " + sources.root.string() + " is not a readable directory");
        return Json::Value("");
      }};
  const char* submission[] = {"--root", machine.c_str(), "--phone", "15912345678", "--email", "a@b.cn"};
  std::ostringstream out, err;
  EXPECT_EQ(RunReportCommand(submission, out, err, context), 0);
  EXPECT_TRUE(out.str().starts_with(ReportUrlPrefix() + "%7b%22checksum")) << out.str();
  EXPECT_NE(out.str().find("%22data%22%3a%22%7b%5c%22PlayerInfo%5c%22%3a%7b%5c%22Email%5c%22%3a%5c"
                           "%22a%40b.cn%5c%22%2c%5c%22PhoneNumber%5c%22%3a%5c%2215912345678%5c%22%7d%7d"
                           "%5cn%22"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(err.str(), "quellor-report: detection: " + machine +
                           " is not a readable directory; nothing was detected\n"
                           "quellor-report: the request carries PlayerInfo alone\n");

  const char* json[] = {"--root", machine.c_str(), "--json"};
  std::ostringstream jsonOut, jsonErr;
  EXPECT_EQ(RunReportCommand(json, jsonOut, jsonErr, context), 0);
  EXPECT_EQ(jsonOut.str(), "\"\"\n");
  EXPECT_NE(jsonErr.str().find("is not a readable directory; nothing was detected"), std::string::npos);
}

// A kernel release with a line feed and terminal escapes inside: the summary
// is still four lines, and nothing reaches the terminal raw.
TEST(ReportCommand, MachineTextNeverBreaksTheOutput) {
  if (!DetectionReadsMachineTrees()) GTEST_SKIP() << "this build reads no machine trees";
  const fs::path root = fs::temp_directory_path() / ("quellor-text-" + std::to_string(::getpid()));
  fs::create_directories(root / "proc/sys/kernel");
  std::ofstream(root / "proc/sys/kernel/osrelease") << "6.1.0\nSECOND LINE\x1b[2J\r\x9b"
                                                       "31m\n";
  const std::string rootText = root.string();
  for (const char* mode : {"--summary", "--json"}) {
    const char* argv[] = {"--root", rootText.c_str(), mode};
    std::ostringstream out, err;
    EXPECT_EQ(RunReportCommand(argv, out, err, ReportCommandContext{}), 0);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), mode == std::string("--summary") ? 4 : 1) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    EXPECT_EQ(text.find('\x9b'), std::string::npos) << text;
    EXPECT_NE(text.find("Linux 6.1.0 SECOND LINE [2J "), std::string::npos) << text;
  }
  fs::remove_all(root);
}

TEST(ReportCommand, HelpPrintsUsage) {
  std::ostringstream out;
  std::ostringstream err;
  const char* argv[] = {"--help"};
  EXPECT_EQ(RunReportCommand(argv, out, err, ReportCommandContext{}), 0);
  EXPECT_TRUE(out.str().starts_with("usage: quellor-report")) << out.str();
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace quellor
