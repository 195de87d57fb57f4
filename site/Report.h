#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor::site {

// What the survey reads of one graphics adapter, as the report has it.
struct AdapterColumns {
  std::optional<std::string> caption;      // raw bytes, the player's code page
  std::optional<std::int64_t> adapterRam;  // as sent: a signed 32-bit value, or unsigned
  std::optional<std::int64_t> videoMemoryType;
};

// The normalised columns of one report: the facts the survey counts, taken
// out of the report once when it is stored. Text stays raw bytes (GBK from a
// Chinese Windows, UTF-8 from the Linux tool); turning it into display text is
// the survey's job. A fact the report lacks, or holds in another type, is
// absent.
struct ReportColumns {
  std::optional<std::string> osCaption;       // of the last operating system entry with a caption
  std::optional<std::string> osArchitecture;  // of that same entry
  std::optional<std::string> cpuName;
  std::optional<std::int64_t> cpuClockMhz;
  std::optional<std::int64_t> logicalProcessors;
  std::optional<std::int64_t> memoryTotal;  // bytes, the sum of the modules' capacities
  std::optional<std::int64_t> memoryModules;
  std::optional<std::string> directxVersion;
  std::vector<AdapterColumns> adapters;  // in the report's order

  bool operator==(const ReportColumns&) const = default;
};
inline bool operator==(const AdapterColumns& a, const AdapterColumns& b) {
  return a.caption == b.caption && a.adapterRam == b.adapterRam && a.videoMemoryType == b.videoMemoryType;
}

// Deepest nesting of a report that the site reads; the tool's is 3.
inline constexpr int kMaxReportDepth = 512;

enum class ReportError {
  kNone,
  kNotJson,
  kNotAnObject,
  kNoPlayerInfo,       // no "PlayerInfo" object
  kPlayerInfoDiffers,  // its "PhoneNumber" or "Email" is not the query's value, byte for byte
};

// Parses the report text (strict JSON, raw bytes in strings kept) and checks
// its "PlayerInfo" against the two query values.
ReportError ReadReport(std::string_view reportText, std::string_view phoneNumber, std::string_view email,
                       Json::Value& report);

ReportColumns ExtractColumns(const Json::Value& report);

// The disk serial the report carries ("DiskDriver"/"SerialNumber"); nullopt
// when it is absent or empty.
std::optional<std::string> DiskSerial(const Json::Value& report);

// The report as the store keeps it: the tool's compact text without
// "PlayerInfo" and without the disk serial, which live elsewhere (the contact
// table; the machine id). Every other string keeps its bytes.
std::string StoredReportText(const Json::Value& report);

}  // namespace quellor::site
