#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor::survey {

// What the survey reads of one graphics adapter.
struct SurveyAdapter {
  std::optional<std::string> caption;      // raw bytes, the player's code page
  std::optional<std::int64_t> adapterRam;  // as sent: signed 32-bit, or its unsigned twin
};

// The facts of one report that the survey counts, strings as raw bytes in the
// player's code page. A fact the report lacks, or holds in another JSON type,
// is absent. The store keeps the same facts in its columns.
struct SurveyReport {
  std::optional<std::string> osCaption;       // of the last entry with a caption, as the summary names it
  std::optional<std::string> osArchitecture;  // of that same entry
  std::optional<std::string> cpuName;
  std::optional<std::int64_t> cpuClockMhz;
  std::optional<std::int64_t> logicalProcessors;
  std::optional<std::int64_t> memoryTotal;  // bytes, the summary's sum of the modules' capacities
  std::optional<std::int64_t> memoryModules;
  std::vector<SurveyAdapter> adapters;  // in the report's order

  bool operator==(const SurveyReport&) const = default;
};
inline bool operator==(const SurveyAdapter& a, const SurveyAdapter& b) {
  return a.caption == b.caption && a.adapterRam == b.adapterRam;
}

// Reads the facts from a report's text (the JSON the tool signed, strings in
// any narrow encoding, kept byte for byte). Text that is no JSON, and the
// detection's failure form (the string ""), give a report of no facts.
SurveyReport ReadSurveyReport(std::string_view reportText);

}  // namespace quellor::survey
