#pragma once

#include <cstdint>
#include <string_view>

namespace quellor {

// Reads a signed 64-bit decimal number the way "%I64d" does: leading white
// space skipped, optional sign, digits up to the first non-digit; 0 when the
// text does not begin with a number. Numbers beyond the 64-bit range give
// the nearest limit, as strtoll does, never a wrapped value. A memory
// module's "Capacity" is read so by the tool and by the site that receives
// its report.
std::int64_t ParseCapacity(std::string_view text);

}  // namespace quellor
