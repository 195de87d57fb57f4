#include <cstdint>
#include <ctime>
#include <iostream>
#include <span>

#include "app/BuiltInSettings.h"
#include "app/ReportCommand.h"
#include "app/StandardStreams.h"
#include "submit/SubmissionRequest.h"

int main(int argc, char** argv) {
  using namespace quellor;
  UseBinaryStandardStreams();
  const ReportCommandContext context{
      ProcessEnvironment,
      BuiltInSettings(),
      [] { return TimeSeededRandomNumber(static_cast<std::int64_t>(std::time(nullptr))); },
  };
  const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : 0),
                                               argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
  return RunReportCommand(arguments, std::cout, std::cerr, context);
}
