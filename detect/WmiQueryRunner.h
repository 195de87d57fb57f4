#pragma once

#include "detect/HardwareSummary.h"
#include "detect/QueryService.h"
#include "detect/Variant.h"

#include <json/value.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// Converts one property value to its report value:
//   VT_NULL                      -> integer 0 (not JSON null)
//   VT_I1, VT_I2, VT_I4          -> signed 32-bit integer
//   VT_UI1, VT_UI2, VT_UI4       -> unsigned 32-bit integer
//   VT_I8                        -> signed 32-bit integer of the low 32 bits
//   VT_BSTR                      -> string, up to its first zero character
//   anything else (VT_EMPTY, reals, VT_BOOL, VT_UI8, arrays, ...)
//                                -> "Unknown DataType: <code>"
Json::Value ConvertVariant(const Variant& value);

// Runs one query for the given properties of one class and stores every
// property of every instance as report[className][i][property], i counting
// the instances from 0 (also those of which nothing could be read).
// Text values also feed the summary, in their UTF-8 form
// (IQueryService::SummaryText): the operating system's "Caption" sets
// OsName, a video adapter's "Caption" sets GpuName, a memory module's
// "Capacity" is added to MemoryTotal.
// A failing query sets report[className] to null, replacing what an earlier
// query stored there, and returns the service's code; otherwise S_OK.
HRESULT RunWmiQuery(IQueryService& service, Json::Value& report, HardwareSummary& summary, std::string_view className,
                    const std::vector<std::string>& properties);

}  // namespace quellor
