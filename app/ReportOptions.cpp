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
    {"--report", &ReportOptions::m_reportFile},
    {"--phone", &ReportOptions::m_phone},
    {"--email", &ReportOptions::m_email},
};

constexpr FlagOption kFlagOptions[] = {
    {"--help", &ReportOptions::m_help},
    {"-h", &ReportOptions::m_help},
};

}  // namespace

const char* ReportUsage() {
  return "usage: quellor-report --report FILE --phone TEXT --email TEXT\n"
         "  Prints the request URL that the tool would send for the hardware report in FILE\n"
         "  (JSON), the phone number and the e-mail address. Nothing is sent.\n"
         "  Settings: QUELLOR_SITE_ROOT and QUELLOR_SIGNING_SECRET in the environment,\n"
         "  else the values given to the build.\n";
}

bool ParseReportOptions(std::span<const char* const> arguments, ReportOptions& options,
                        std::string& error) {
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    const std::size_t equals = argument.find('=');
    const std::string_view name =
        argument.starts_with("--") ? argument.substr(0, equals) : argument;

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
  if (options.m_help) return ReportMode::Help;
  if (options.m_reportFile) {
    if (!options.m_phone || !options.m_email) {
      error = "--report needs both --phone and --email";
      return std::nullopt;
    }
    return ReportMode::Submission;
  }
  if (options.m_phone || options.m_email) {
    error = "--phone and --email need --report FILE";
    return std::nullopt;
  }
  error = "nothing to do";
  return std::nullopt;
}

}  // namespace quellor
