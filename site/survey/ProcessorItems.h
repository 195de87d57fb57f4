#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellor::survey {

// The processor's items; `name` is display text ("" when the report has
// none).

// The maker, from the name's own words: "Intel", "AMD", "Hygon", "Zhaoxin",
// "VIA", "Loongson", "Phytium", "Huawei", "Qualcomm", "Apple", "ARM";
// kUnknownItem for a name of none of them.
std::string CpuVendorItem(std::string_view name);

// The name without marks ("(R)", "(TM)"), without the words that only
// describe it ("CPU", "Processor", "N-Core", "12th Gen", "with Radeon
// Graphics", ", 12 Compute Cores 4C+8G") and without the clock ("@ 3.20GHz"):
// "Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz" is "Intel Core i5-8400".
std::string CpuModelItem(std::string_view name);

// Buckets whose lower bounds are 1, 2, 4, 6, 8, 12, 16, 24 and 32: "1",
// "2-3", "4-5", "6-7", "8-11", "12-15", "16-23", "24-31", "32+".
std::string LogicalProcessorsItem(std::optional<std::int64_t> logicalProcessors);

// 400 MHz wide buckets from 0: "2800-3199 MHz"; from 6000 MHz on, one bucket
// "6000+ MHz". No clock, or 0, is kUnknownItem.
std::string CpuClockItem(std::optional<std::int64_t> clockMhz);

}  // namespace quellor::survey
