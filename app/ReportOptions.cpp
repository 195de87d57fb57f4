#include "app/ReportOptions.h"

#include <string_view>

namespace quellor {

namespace {

struct ValueOption {
  std::string_view name;
  std::optional<std::string> ReportOptions::*member;
};

struct FlagOption {
  std::string_view name;
  bool ReportOptions::*member;
};

// New options are one line here and one member in ReportOptions.
constexpr ValueOption kValueOptions[] = {
    {"--report", &ReportOptions::reportFile},
    {"--root", &ReportOptions::root},
    {"--phone", &ReportOptions::phone},
    {"--email", &ReportOptions::email},
    {"--random-number", &ReportOptions::randomNumber},
};

constexpr FlagOption kFlagOptions[] = {
    {"--help", &ReportOptions::help},
    {"--json", &ReportOptions::json},
    {"--summary", &ReportOptions::summary},
    {"-h", &ReportOptions::help},
};

}  // namespace

const char* ReportUsage() {
  return "usage: quellor-report [--root DIR] [--json | --summary]\n"
         "       quellor-report [--root DIR] --phone TEXT --email TEXT [--random-number N]\n"
         "       quellor-report --report FILE --phone TEXT --email TEXT [--random-number N]\n"
         "  Without options: detects this machine and describes it.\n"
         "  --json      prints the hardware report exactly as it would be sent, one line.\n"
         "  --summary   prints the four summary lines: processor, video adapter, memory,\n"
         "              operating system.\n"
         "  --root DIR  reads the machine's files below DIR instead of / (Linux only).\n"
         "  --phone, --email  print the request URL that the tool would send for the\n"
         "              detected report, or for the report in FILE (JSON) with --report.\n"
         "              Nothing is sent.\n"
         "  --random-number N  N (0 to 32767) as the request's random number instead\n"
         "              of one drawn from the clock, so that two runs or two builds\n"
         "              print the same URL.\n"
         "  Settings: QUELLOR_SITE_ROOT and QUELLOR_SIGNING_SECRET in the environment,\n"
         "  else the values given to the build.\n";
}

bool ParseReportOptions(std::span<const char* const> arguments, ReportOptions& options, std::string& error) {
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.starts_with("--") ? argument.substr(0, equals) : argument;

    bool known = false;
    for (const FlagOption& flag : kFlagOptions) {
      if (name != flag.name) continue;
      known = true;
      if (name.size() != argument.size()) {
        error = "option " + std::string(name) + " takes no value";
        return false;
      }
      options.*flag.member = true;
    }
    for (const ValueOption& option : kValueOptions) {
      if (name != option.name) continue;
      known = true;
      std::optional<std::string>& slot = options.*option.member;
      if (slot) {
        error = "option " + std::string(name) + " is given more than once";
        return false;
      }
      if (name.size() != argument.size()) {
        slot = std::string(argument.substr(name.size() + 1));
      } else if (index + 1 < arguments.size()) {
        slot = std::string(arguments[++index]);
      } else {
        error = "option " + std::string(name) + " needs a value";
        return false;
      }
    }
    if (!known) {
      error = argument.starts_with("-") ? "unknown option " + std::string(name)
                                        : "unexpected argument " + std::string(argument);
      return false;
    }
  }
  return true;
}

std::optional<ReportMode> ChooseReportMode(const ReportOptions& options, std::string& error) {
  if (options.help) return ReportMode::Help;
  if (options.json && options.summary) {
    error = "--json and --summary exclude each other";
    return std::nullopt;
  }
  const bool printsReport = options.json || options.summary;
  if (options.randomNumber && (!options.phone || !options.email)) {
    error = "--random-number goes with --phone and --email";
    return std::nullopt;
  }
  if (options.reportFile) {
    if (!options.phone || !options.email) {
      error = "--report needs both --phone and --email";
      return std::nullopt;
    }
    if (options.root || printsReport) {
      error = "--report takes a saved report; --root, --json and --summary detect a machine";
      return std::nullopt;
    }
    return ReportMode::Submission;
  }
  if (options.phone || options.email) {
    if (!options.phone || !options.email) {
      error = "--phone and --email go together";
      return std::nullopt;
    }
    if (printsReport) {
      error = "--phone and --email print the request URL, not --json or --summary";
      return std::nullopt;
    }
    return ReportMode::DetectedSubmission;
  }
  if (options.json) return ReportMode::Json;
  if (options.summary) return ReportMode::Summary;
  return ReportMode::Describe;
}

}  // namespace quellor
