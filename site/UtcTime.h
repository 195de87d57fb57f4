#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace quellor::site {

// A time in microseconds since 1970 as UTC calendar time (a time before 1970
// in its own second), and its "YYYY-MM": the month a submission is kept
// under and counted in by the survey.
std::tm UtcTimeOf(std::int64_t micros);
std::string MonthOf(std::int64_t micros);

}  // namespace quellor::site
