#include "site/survey/ProcessorItems.h"

#include <array>
#include <utility>

#include "site/survey/Categories.h"
#include "site/survey/TextRules.h"

namespace quellor::survey {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a word only describes the processor: "CPU", "Processor", "APU"
// and a core count ("6-Core", "Eight-Core"; "Dual-Core" is part of a
// Pentium's name and stays).
bool IsDescriptiveWord(std::string_view word) {
  for (std::string_view plain : {"CPU", "Processor", "APU"}) {
    if (word.size() == plain.size() && StartsWithNoCase(word, plain)) return true;
  }
  if (word.size() <= 5 || !EndsWithNoCase(word, "-Core")) return false;
  const std::string_view count = word.substr(0, word.size() - 5);
  bool number = true;
  for (char c : count) number = number && IsDigit(c);
  if (number) return true;
  for (std::string_view name : {"Triple", "Quad", "Six", "Hexa", "Eight", "Octa", "Twelve", "Sixteen"}) {
    if (count.size() == name.size() && StartsWithNoCase(count, name)) return true;
  }
  return false;
}

std::string WithoutDescriptiveWords(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    if (!IsDescriptiveWord(word)) {
      if (!out.empty()) out += ' ';
      out += word;
    }
    start = end + 1;
  }
  return out;
}

// Cuts the clock: "@ 3.20GHz", "@3.2GHz", and a bare last word "3.20GHz".
std::string_view WithoutClock(std::string_view text) {
  const std::size_t at = text.rfind('@');
  if (at != std::string_view::npos && EndsWithNoCase(text, "Hz")) return text.substr(0, at);
  const std::size_t lastSpace = text.rfind(' ');
  if (lastSpace != std::string_view::npos && EndsWithNoCase(text, "GHz") && lastSpace + 1 < text.size() &&
      IsDigit(text[lastSpace + 1])) {
    return text.substr(0, lastSpace);
  }
  return text;
}

}  // namespace

std::string CpuVendorItem(std::string_view name) {
  struct Brand {
    std::string_view vendor;
    std::string_view word;
  };
  // Brands match as words of their own ("AMD", not the letters inside
  // another word); "Core" alone is no brand: "6-Core" is anyone's.
  static constexpr std::array<Brand, 27> kBrands = {{
      {"Intel", "Intel"},   {"Intel", "Pentium"},     {"Intel", "Celeron"},     {"Intel", "Xeon"},
      {"Intel", "Atom"},    {"AMD", "AMD"},           {"AMD", "Ryzen"},         {"AMD", "Athlon"},
      {"AMD", "Phenom"},    {"AMD", "Opteron"},       {"AMD", "EPYC"},          {"AMD", "Sempron"},
      {"AMD", "Turion"},    {"Hygon", "Hygon"},       {"Zhaoxin", "Zhaoxin"},   {"VIA", "VIA"},
      {"VIA", "Centaur"},   {"Loongson", "Loongson"}, {"Phytium", "Phytium"},   {"Huawei", "Kunpeng"},
      {"Huawei", "HUAWEI"}, {"Huawei", "HiSilicon"},  {"Qualcomm", "Qualcomm"}, {"Qualcomm", "Snapdragon"},
      {"Apple", "Apple"},   {"ARM", "Cortex"},        {"ARM", "Neoverse"},
  }};
  for (const Brand& brand : kBrands) {
    if (ContainsWordNoCase(name, brand.word)) return std::string(brand.vendor);
  }
  if (ContainsNoCase(name, "Core(TM)") || StartsWithNoCase(name, "Core i")) return "Intel";
  return std::string(kUnknownItem);
}

std::string CpuModelItem(std::string_view name) {
  std::string text = WithoutMarks(name);
  text = std::string(WithoutClock(text));
  // What follows "with" or a comma describes the graphics or the cores of
  // an APU: "with Radeon Graphics", ", 12 Compute Cores 4C+8G".
  for (std::string_view tail : {" with ", ","}) {
    const std::size_t at = FindNoCase(text, tail);
    if (at != std::string_view::npos && at > 0) text.resize(at);
  }
  // "12th Gen Intel Core i7-12700H": the generation is in the model number.
  if (const std::size_t gen = FindNoCase(text, "th Gen "); gen != std::string_view::npos && gen <= 2) {
    bool number = gen > 0;
    for (std::size_t i = 0; i < gen; ++i) number = number && IsDigit(text[i]);
    if (number) text.erase(0, gen + 7);
  }
  text = WithoutDescriptiveWords(CollapseSpaces(text));
  text = CollapseSpaces(text);
  return text.empty() ? std::string(kUnknownItem) : text;
}

std::string LogicalProcessorsItem(std::optional<std::int64_t> logicalProcessors) {
  if (!logicalProcessors || *logicalProcessors <= 0) return std::string(kUnknownItem);
  static constexpr std::array<std::pair<std::int64_t, std::string_view>, 9> kBuckets = {{
      {32, "32+"},
      {24, "24-31"},
      {16, "16-23"},
      {12, "12-15"},
      {8, "8-11"},
      {6, "6-7"},
      {4, "4-5"},
      {2, "2-3"},
      {1, "1"},
  }};
  for (const auto& [lower, label] : kBuckets) {
    if (*logicalProcessors >= lower) return std::string(label);
  }
  return std::string(kUnknownItem);
}

std::string CpuClockItem(std::optional<std::int64_t> clockMhz) {
  if (!clockMhz || *clockMhz <= 0) return std::string(kUnknownItem);
  if (*clockMhz >= 6000) return "6000+ MHz";
  const std::int64_t lower = *clockMhz / 400 * 400;
  return std::to_string(lower) + "-" + std::to_string(lower + 399) + " MHz";
}

}  // namespace quellor::survey
