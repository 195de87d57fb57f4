#include "app/ReportCommand.h"

#include <json/reader.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>

#include "app/ReportOptions.h"
#include "submit/SubmissionRequest.h"
#include "submit/Validation.h"

namespace quellor {

namespace {

constexpr int kExitFailure = 2;
constexpr char kPrefix[] = "quellor-report: ";

// The submit dialog's own prompts, shown there beside the rejected field.
constexpr char kPhonePrompt[] = "请输入您的手机号码后再提交";
constexpr char kEmailPrompt[] = "请输入您的邮箱帐号后再提交";

// Keeps an error on one line whatever a file name or parser message holds.
std::string OneLine(std::string_view text) {
  std::string line;
  bool pendingSpace = false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == ' ') {
      pendingSpace = !line.empty();
      continue;
    }
    if (pendingSpace) line.push_back(' ');
    pendingSpace = false;
    line.push_back(c);
  }
  return line;
}

bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error) {
  // stdio rather than streams: it keeps errno, so the message can say why
  // (a directory opens and then fails on the first read with EISDIR).
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) != 0) contents.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    error = "cannot read " + path + ": " + std::strerror(readError);
    return false;
  }
  return true;
}

bool ParseReport(const std::string& text, Json::Value& report, std::string& error) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = false;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = true;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (reader->parse(text.data(), text.data() + text.size(), &report, &error)) return true;
  if (error.starts_with("* ")) error.erase(0, 2);  // JsonCpp's list bullet
  return false;
}

int RunSubmission(const ReportOptions& options, std::ostream& out, std::ostream& err,
                  const ReportCommandContext& context) {
  std::string error;
  const std::optional<Settings> settings =
      LoadSettings(context.environment, context.builtInSettings, error);
  if (!settings) {
    err << kPrefix << error << '\n';
    return kExitFailure;
  }

  // Both rules are judged, so both prompts show at once, as in the dialog.
  const bool phoneAccepted = ValidatePhoneNumber(*options.m_phone);
  const bool emailAccepted = ValidateEmail(*options.m_email);
  if (!phoneAccepted) err << kPhonePrompt << '\n';
  if (!emailAccepted) err << kEmailPrompt << '\n';
  if (!phoneAccepted || !emailAccepted) return kExitFailure;

  std::string text;
  if (!ReadWholeFile(*options.m_reportFile, text, error)) {
    err << kPrefix << OneLine(error) << '\n';
    return kExitFailure;
  }
  Json::Value report;
  if (!ParseReport(text, report, error)) {
    err << kPrefix << OneLine(*options.m_reportFile + " is not JSON: " + error) << '\n';
    return kExitFailure;
  }

  out << BuildSubmissionUrl(report, *options.m_phone, *options.m_email, *settings,
                            context.drawRandomNumber())
      << '\n';
  return 0;
}

}  // namespace

int RunReportCommand(std::span<const char* const> arguments, std::ostream& out, std::ostream& err,
                     const ReportCommandContext& context) {
  ReportOptions options;
  std::string error;
  if (!ParseReportOptions(arguments, options, error)) {
    err << kPrefix << OneLine(error) << " (see quellor-report --help)\n";
    return kExitFailure;
  }
  const std::optional<ReportMode> mode = ChooseReportMode(options, error);
  if (!mode) {
    err << kPrefix << OneLine(error) << " (see quellor-report --help)\n";
    return kExitFailure;
  }
  switch (*mode) {
    case ReportMode::Help:
      out << ReportUsage();
      return 0;
    case ReportMode::Submission:
      return RunSubmission(options, out, err, context);
  }
  return kExitFailure;
}

}  // namespace quellor
