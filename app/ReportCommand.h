#pragma once

#include <functional>
#include <ostream>
#include <span>

#include <json/value.h>

#include "detect/Detection.h"
#include "submit/Settings.h"

namespace quellor {

// What quellor-report takes from the world, so that tests can stand in for it.
struct ReportCommandContext {
  EnvironmentLookup environment;          // where the settings are looked up first
  Settings builtInSettings;               // the values given to the build
  std::function<int()> drawRandomNumber;  // the request's "md" number, 0..32767
  // The detection run; empty means RunDetection (detect/Detection.h). Left
  // out of an initializer, it is empty.
  std::function<Json::Value(HardwareSummary&, const DetectionSources&)> detect = {};
};

// Runs quellor-report with `arguments` (without the program name).
// Exit status: 0 done; 2 usage error, rejected input, bad setting, unreadable,
// oversized or non-JSON report file, a --root that is missing or not a
// directory. Errors are single lines on `err`; the signing secret never
// appears in either stream. A --root that cannot be read gives the failure
// form of the report, as the tool would send it, and a line on `err`.
int RunReportCommand(std::span<const char* const> arguments, std::ostream& out, std::ostream& err,
                     const ReportCommandContext& context);

}  // namespace quellor
