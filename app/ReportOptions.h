#pragma once

#include <optional>
#include <span>
#include <string>

namespace quellor {

// The command line of quellor-report, parsed but not yet judged.
struct ReportOptions {
  bool help = false;
  bool json = false;                        // --json: the report text alone
  bool summary = false;                     // --summary: the four summary lines alone
  std::optional<std::string> reportFile;    // --report FILE: a saved hardware report
  std::optional<std::string> root;          // --root DIR: detect the machine tree below DIR
  std::optional<std::string> phone;         // --phone TEXT
  std::optional<std::string> email;         // --email TEXT
  std::optional<std::string> randomNumber;  // --random-number N: the request's "md"
};

// What a parsed command line asks for.
enum class ReportMode {
  Help,
  Describe,           // no option: the summary with captions, for a person
  Json,               // --json
  Summary,            // --summary
  Submission,         // --report FILE --phone --email: URL for a saved report
  DetectedSubmission  // --phone --email: URL for the detected report
};

// Accepts "--name VALUE" and "--name=VALUE". Unknown options, stray
// arguments, a missing value and an option given twice are usage errors:
// returns false and sets `error` to one line.
bool ParseReportOptions(std::span<const char* const> arguments, ReportOptions& options, std::string& error);

// Picks the mode, or returns nullopt with a usage error for combinations that
// make no sense.
std::optional<ReportMode> ChooseReportMode(const ReportOptions& options, std::string& error);

// The usage text, several lines, ending in a line feed.
const char* ReportUsage();

}  // namespace quellor
