#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quellor::survey::synthetic {

// The survey's category keys, in the data files' order; the generator's
// expected items are indexed by this order.
inline constexpr std::array<const char*, 12> kCategoryKeys = {
    "os",     "architecture",   "cpu_vendor", "cpu_model",  "logical_processors", "cpu_clock",
    "memory", "memory_modules", "gpu_model",  "gpu_vendor", "video_memory",       "primary_gpu"};

struct GeneratorOptions {
  std::int64_t submissions = 1000;
  std::uint64_t seed = 1;
  std::string firstMonth = "2026-01";  // "YYYY-MM", UTC
  int months = 12;
};

// One synthetic submission: what a player's tool would send, and what the
// generator itself knows the survey must count it as. The expected items
// come from the generator's own tables, written by hand next to each
// caption, never from the survey's rules, so a test can compute every share
// independently.
struct SyntheticSubmission {
  std::int64_t sequence = 0;  // 1, 2, ...: the order of arrival
  std::int64_t receivedMicros = 0;
  std::string phoneNumber;
  std::string email;
  std::string serial;      // "" for a machine whose report has none: it counts by its submission
  int randomNumber = 0;    // the request's "md": a machine's requests never repeat one (a repeat is a retry)
  Json::Value report;      // as the detection builds it, without "PlayerInfo"
  std::string reportText;  // the report with "PlayerInfo" as the tool signs it (compact JSON, line feed)
  bool windows = true;     // false: the Linux tool's report (UTF-8); true: a Windows one (GBK or ASCII)
  std::array<std::string, kCategoryKeys.size()> expected;  // by kCategoryKeys
};

// A deterministic stream of submissions over `months` months from
// `firstMonth`, in arrival order, by a population of machines of which many
// submit more than once (some the same month, some with another adapter the
// second time) and a few have no disk serial. Shares, roughly: Windows 10
// 55 %, 11 33 %, 7 8 %; the Linux tool 3 %; GBK captions on 90 % of the
// Windows machines; 15 graphics set-ups from a lone processor's graphics to
// a card beside a remote desktop's virtual display; 16 GB most common.
class SyntheticSurvey {
 public:
  explicit SyntheticSurvey(const GeneratorOptions& options);
  ~SyntheticSurvey();

  bool Done() const { return m_next > m_options.submissions; }
  SyntheticSubmission Next();

  // The texts no page may show: every phone number, e-mail address and
  // serial of the machines; the serials alone.
  std::vector<std::string> PersonalTexts() const;
  std::vector<std::string> Serials() const;

 private:
  struct Machine;
  GeneratorOptions m_options;
  std::mt19937_64 m_random;
  std::vector<Machine> m_machines;
  std::int64_t m_next = 1;
  std::int64_t m_firstMicros = 0;
  std::int64_t m_spanMicros = 0;
};

}  // namespace quellor::survey::synthetic
