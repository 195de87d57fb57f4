/*
 * Converts microseconds to UTC calendar fields and formats their month.
 */
#include "site/UtcTime.h"

namespace quellor::site {

std::tm UtcTimeOf(std::int64_t micros) {
  std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  // Division truncates towards zero: -1500000 gives -1, lowered to -2, while -2000000 is exact.
  if (micros < 0 && micros % 1000000 != 0) --seconds;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return utc;
}

std::string MonthOf(std::int64_t micros) {
  const std::tm utc = UtcTimeOf(micros);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m", &utc);
  return text;
}

}  // namespace quellor::site
