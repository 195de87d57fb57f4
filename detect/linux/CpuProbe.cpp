#include "detect/linux/CpuProbe.h"

#include "detect/linux/SysfsFiles.h"

namespace quellor {

namespace {

// proc/cpuinfo describes every processor; the first block is all we need,
// and on large machines the whole file is slow for the kernel to produce.
bool HoldsFirstBlock(std::string_view text) { return text.find("\n\n") != std::string_view::npos; }

// The value of the first "key<tabs>: value" line of a cpuinfo block.
std::optional<std::string_view> CpuInfoValue(std::string_view block, std::string_view key) {
  while (!block.empty()) {
    const std::string_view line = NextLine(block);
    if (line.empty()) break;  // end of the first processor
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || TrimBlanks(line.substr(0, colon)) != key) continue;
    std::string_view value = line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);  // the separator, not the value's own
    return value;
  }
  return std::nullopt;
}

// A clock that the report can hold as a positive signed 32-bit number.
std::optional<std::uint32_t> NonZero(std::optional<std::uint64_t> megahertz) {
  const std::uint64_t value = megahertz.value_or(0);
  if (value == 0 || value > 0x7FFFFFFF) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> FromKilohertz(std::optional<std::uint64_t> kilohertz) {
  const std::uint64_t value = kilohertz.value_or(0);
  return NonZero((value + 500) / 1000);
}

}  // namespace

std::optional<std::uint64_t> ParseScaledDecimal(std::string_view text, int decimals) {
  text = TrimBlanks(text);
  std::uint64_t value = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > (1ULL << 40)) return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  int fractionDigits = 0;
  bool roundUp = false;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (fractionDigits < decimals) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++fractionDigits;
      } else if (fractionDigits == decimals) {
        roundUp = text[i] >= '5';
        ++fractionDigits;
      }
    }
  }
  if (i != text.size()) return std::nullopt;
  for (; fractionDigits < decimals; ++fractionDigits) value *= 10;
  return value + (roundUp ? 1 : 0);
}

std::optional<std::uint32_t> ClockFromBrand(std::string_view brand) {
  const size_t at = brand.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = TrimBlanks(brand.substr(at + 1));
  if (!rest.ends_with("GHz")) return std::nullopt;
  rest.remove_suffix(3);
  return NonZero(ParseScaledDecimal(rest, 3));
}

ProcessorFacts ProbeProcessor(const MachineRoot& root, const ISystemFacts& facts) {
  ProcessorFacts result;
  result.count = facts.OnlineProcessorCount();

  const std::optional<std::string> cpuInfo = ReadFilePrefix(root / "proc/cpuinfo", 65536, HoldsFirstBlock);
  result.name = facts.ProcessorBrand();
  if (!result.name && cpuInfo) {
    if (auto model = CpuInfoValue(*cpuInfo, "model name")) result.name = std::string(*model);
  }

  const MachinePath cpu0 = root / "sys/devices/system/cpu/cpu0";
  result.clockMHz = FromKilohertz(ReadUnsignedAttribute(cpu0 / "cpufreq/base_frequency"));
  if (!result.clockMHz) result.clockMHz = NonZero(ReadUnsignedAttribute(cpu0 / "acpi_cppc/nominal_freq"));
  if (!result.clockMHz) result.clockMHz = facts.ProcessorBaseClock();
  if (!result.clockMHz && result.name) result.clockMHz = ClockFromBrand(*result.name);
  if (!result.clockMHz) {
    result.clockMHz = FromKilohertz(ReadUnsignedAttribute(cpu0 / "cpufreq/cpuinfo_max_freq"));
  }
  if (!result.clockMHz && cpuInfo) {
    if (auto mhz = CpuInfoValue(*cpuInfo, "cpu MHz")) result.clockMHz = NonZero(ParseScaledDecimal(*mhz, 0));
  }
  return result;
}

}  // namespace quellor
