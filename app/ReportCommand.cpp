#include "app/ReportCommand.h"

#include <json/reader.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ReportOptions.h"
#include "detect/Detection.h"
#include "detect/MachineText.h"
#include "res/Texts.h"
#include "submit/CompactJsonWriter.h"
#include "submit/SubmissionRequest.h"
#include "submit/Validation.h"

namespace quellor {

namespace {

constexpr int kExitFailure = 2;
constexpr char kPrefix[] = "quellor-report: ";
// A hardware report is a few kilobytes and three levels deep.
constexpr std::size_t kMaximumReportSize = 1 << 20;
constexpr int kMaximumReportDepth = 100;

// Keeps an error on one line whatever a file name or parser message holds,
// with no terminal control character and as valid UTF-8.
std::string OneLine(std::string_view text) {
  std::string line;
  bool pendingSpace = false;
  for (const char c : MachineText(text)) {
    if (c == ' ') {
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
  // Windows refuses to open a directory with "Permission denied", which
  // would send the reader looking at file rights.
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = "cannot read " + path + ": Is a directory";
    return false;
  }
  // stdio rather than streams: it keeps errno, so the message can say why.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  std::size_t count;
  while (contents.size() <= kMaximumReportSize && (count = std::fread(buffer, 1, sizeof buffer, file)) != 0) {
    contents.append(buffer, count);
  }
  const bool failed = std::ferror(file) != 0;
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    error = "cannot read " + path + ": " + std::strerror(readError);
    return false;
  }
  if (contents.size() > kMaximumReportSize) {
    error = path + " is larger than 1 MiB; a hardware report is a few kilobytes";
    return false;
  }
  return true;
}

bool ParseReport(const std::string& text, Json::Value& report, std::string& error) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = false;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = true;
  builder["stackLimit"] = kMaximumReportDepth;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  try {
    if (reader->parse(text.data(), text.data() + text.size(), &report, &error)) return true;
  } catch (const std::exception&) {
    // JsonCpp throws, rather than reports, when nesting passes stackLimit.
    error = "nested more than " + std::to_string(kMaximumReportDepth) + " levels deep";
    return false;
  }
  if (error.starts_with("* ")) error.erase(0, 2);  // JsonCpp's list bullet
  return false;
}

// Detects the machine below --root (or this machine). Fails only when the
// root is missing or not a directory; everything else shows in the report
// itself. A root that is a directory but cannot be read gives the failure
// form of the report (the JSON string ""); that is said on `err`, and the
// caller goes on with it, as the tool would.
bool Detect(const ReportOptions& options, const ReportCommandContext& context, Json::Value& report,
            HardwareSummary& summary, std::vector<std::string>* notes, std::ostream& err, std::string& error) {
  DetectionSources sources;
  if (options.root) {
    if (!DetectionReadsMachineTrees()) {
      error = "--root reads Linux machine trees; this build detects only the machine it runs on";
      return false;
    }
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(*options.root, code);
    if (code) {
      error = "cannot read " + *options.root + ": " + code.message();
      return false;
    }
    if (!std::filesystem::is_directory(status)) {
      error = "cannot read " + *options.root + ": not a directory";
      return false;
    }
    sources.root = *options.root;
  }
  std::vector<std::string> ownNotes;
  sources.notes = notes ? notes : &ownNotes;
  report = context.detect ? context.detect(summary, sources) : RunDetection(summary, sources);
  summary.MemoryText = FormatMemoryText(summary.MemoryTotal);
  if (!report.isObject()) {
    std::string why = sources.notes->empty() ? "detection failed" : sources.notes->front();
    err << kPrefix << OneLine(why + "; nothing was detected") << '\n';
  }
  return true;
}

// A label padded to ten terminal columns, a Chinese character taking two.
std::string Caption(std::string_view label) {
  constexpr std::size_t kColumns = 10;
  std::size_t columns = 0;
  for (const char c : label) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) columns += byte >= 0xE0 ? 2 : 1;
  }
  return std::string(label) + std::string(columns < kColumns ? kColumns - columns : 1, ' ');
}

// The summary for a person: the captions of the submit dialog, then what
// could not be found and where it was looked for.
void Describe(const HardwareSummary& summary, const std::vector<std::string>& notes, std::ostream& out) {
  const std::pair<const char*, const std::string*> lines[] = {
      {texts::kCpuLabel, &summary.CpuName},
      {texts::kGpuLabel, &summary.GpuName},
      {texts::kMemoryLabel, &summary.MemoryText},
      {texts::kOsLabel, &summary.OsName},
  };
  for (const auto& [label, text] : lines) {
    out << Caption(label) << (text->empty() ? texts::kNotDetected : *text) << '\n';
  }
  if (notes.empty()) return;
  out << '\n' << texts::kNotDetectedHeading << '\n';
  for (const std::string& note : notes) out << "  " << OneLine(note) << '\n';
}

int RunDetectionMode(ReportMode mode, const ReportOptions& options, std::ostream& out, std::ostream& err,
                     const ReportCommandContext& context) {
  Json::Value report;
  HardwareSummary summary;
  std::vector<std::string> notes;
  std::string error;
  if (!Detect(options, context, report, summary, mode == ReportMode::Describe ? &notes : nullptr, err, error)) {
    err << kPrefix << OneLine(error) << '\n';
    return kExitFailure;
  }
  switch (mode) {
    case ReportMode::Json: out << WriteCompactJson(report); break;
    case ReportMode::Summary:
      out << summary.CpuName << '\n' << summary.GpuName << '\n' << summary.MemoryText << '\n' << summary.OsName << '\n';
      break;
    default: Describe(summary, notes, out); break;
  }
  return 0;
}

// The number of --random-number: decimal digits giving 0 to 32767.
std::optional<int> ParseRandomNumber(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number > 32767) return std::nullopt;
  return number;
}

// Both submission modes: the report comes from FILE (--report) or from
// detection. Settings and input rules are judged before either is touched.
int RunSubmission(const ReportOptions& options, std::ostream& out, std::ostream& err,
                  const ReportCommandContext& context) {
  std::optional<int> randomNumber;
  if (options.randomNumber) {
    randomNumber = ParseRandomNumber(*options.randomNumber);
    if (!randomNumber) {
      err << kPrefix << "--random-number takes a number from 0 to 32767 (see quellor-report --help)\n";
      return kExitFailure;
    }
  }
  std::string error;
  const std::optional<Settings> settings = LoadSettings(context.environment, context.builtInSettings, error);
  if (!settings) {
    err << kPrefix << error << '\n';
    return kExitFailure;
  }

  // Both rules are judged, so both prompts show at once, as in the dialog.
  const bool phoneAccepted = ValidatePhoneNumber(*options.phone);
  const bool emailAccepted = ValidateEmail(*options.email);
  if (!phoneAccepted) err << texts::kPhonePrompt << '\n';
  if (!emailAccepted) err << texts::kEmailPrompt << '\n';
  if (!phoneAccepted || !emailAccepted) return kExitFailure;

  Json::Value report;
  if (options.reportFile) {
    std::string text;
    if (!ReadWholeFile(*options.reportFile, text, error)) {
      err << kPrefix << OneLine(error) << '\n';
      return kExitFailure;
    }
    if (!ParseReport(text, report, error)) {
      err << kPrefix << OneLine(*options.reportFile + " is not JSON: " + error) << '\n';
      return kExitFailure;
    }
  } else {
    HardwareSummary summary;
    if (!Detect(options, context, report, summary, nullptr, err, error)) {
      err << kPrefix << OneLine(error) << '\n';
      return kExitFailure;
    }
    if (!report.isObject()) err << kPrefix << "the request carries PlayerInfo alone\n";
  }

  out << BuildSubmissionUrl(report, *options.phone, *options.email, *settings,
                            randomNumber ? *randomNumber : context.drawRandomNumber())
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
    case ReportMode::Help: out << ReportUsage(); return 0;
    case ReportMode::Submission:
    case ReportMode::DetectedSubmission: return RunSubmission(options, out, err, context);
    case ReportMode::Describe:
    case ReportMode::Json:
    case ReportMode::Summary: return RunDetectionMode(*mode, options, out, err, context);
  }
  return kExitFailure;
}

}  // namespace quellor
