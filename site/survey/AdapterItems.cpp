#include "site/survey/AdapterItems.h"

#include <array>

#include "site/survey/Categories.h"
#include "site/survey/TextRules.h"

namespace quellor::survey {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

struct MakerName {
  std::string_view prefix;  // as a caption starts with it
  std::string_view vendor;  // the name the model carries in front
};

// The three big vendors' names as captions start with them: Windows'
// drivers, pci.ids' vendor names (the Linux tool), old ATI drivers. Longest
// first, so "NVIDIA Corporation" is not read as "NVIDIA".
constexpr std::array<MakerName, 11> kMakerNames = {{
    {"Advanced Micro Devices, Inc. [AMD/ATI]", "AMD"},
    {"Advanced Micro Devices, Inc. [AMD]", "AMD"},
    {"Advanced Micro Devices, Inc.", "AMD"},
    {"ATI Technologies Inc.", "AMD"},
    {"ATI Technologies Inc", "AMD"},
    {"NVIDIA Corporation", "NVIDIA"},
    {"Intel Corporation", "Intel"},
    {"NVIDIA", "NVIDIA"},
    {"Intel", "Intel"},
    {"AMD", "AMD"},
    {"ATI", "AMD"},
}};

// Product lines that name their maker when the caption does not.
constexpr std::array<MakerName, 10> kProductLines = {{
    {"GeForce", "NVIDIA"},
    {"Quadro", "NVIDIA"},
    {"TITAN", "NVIDIA"},
    {"RTX A", "NVIDIA"},
    {"Radeon", "AMD"},
    {"FirePro", "AMD"},
    {"UHD Graphics", "Intel"},
    {"HD Graphics", "Intel"},
    {"Iris", "Intel"},
    {"Arc", "Intel"},
}};

// Other makers, found anywhere in a model; the first that matches names it.
constexpr std::array<MakerName, 21> kOtherMakers = {{
    {"Microsoft", "Microsoft"},
    {"Hyper-V", "Microsoft"},
    {"VMware", "VMware"},
    {"VirtualBox", "VirtualBox"},
    {"Parallels", "Parallels"},
    {"Citrix", "Citrix"},
    {"Red Hat", "Red Hat"},
    {"QXL", "Red Hat"},
    {"VirtIO", "Red Hat"},
    {"QEMU", "QEMU"},
    {"Bochs", "QEMU"},
    {"Matrox", "Matrox"},
    {"ASPEED", "ASPEED"},
    {"Moore Threads", "Moore Threads"},
    {"MTT S", "Moore Threads"},
    {"Glenfly", "Glenfly"},
    {"Zhaoxin", "Zhaoxin"},
    {"Jingjia", "Jingjia"},
    {"Adreno", "Qualcomm"},
    {"Qualcomm", "Qualcomm"},
    {"Silicon Motion", "Silicon Motion"},
}};

// PCI vendor ids, for the Linux tool's last resort caption "vvvv:dddd".
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kPciVendors = {{
    {"10de", "NVIDIA"},
    {"1002", "AMD"},
    {"8086", "Intel"},
    {"1414", "Microsoft"},
    {"15ad", "VMware"},
    {"80ee", "VirtualBox"},
    {"1af4", "Red Hat"},
    {"1b36", "Red Hat"},
    {"1234", "QEMU"},
    {"102b", "Matrox"},
    {"1a03", "ASPEED"},
    {"1ed5", "Moore Threads"},
    {"6766", "Glenfly"},
    {"1d17", "Zhaoxin"},
}};

bool IsPciIds(std::string_view text) {
  if (text.size() != 9 || text[4] != ':') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && !IsHexDigit(text[i])) return false;
  }
  return true;
}

// Words that a caption may carry around its model and that are no part of
// it; whole words, any case.
std::string WithoutNoise(std::string text) {
  // A driver's note in parentheses: "(Microsoft Corporation - WDDM v1.1)",
  // "(WDDM)".
  for (std::size_t open = text.find('('); open != std::string::npos; open = text.find('(', open)) {
    const std::size_t close = text.find(')', open);
    if (close == std::string::npos) break;
    if (ContainsNoCase(std::string_view(text).substr(open, close - open), "WDDM")) {
      text.erase(open, close - open + 1);
    } else {
      ++open;
    }
  }
  for (std::string_view noise : {"Lite Hash Rate", "Rev. A"}) {
    if (ContainsNoCase(text, noise)) text = Without(text, noise);
  }
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view word = std::string_view(text).substr(start, end - start);
    const bool series = (word.size() == 6 && StartsWithNoCase(word, "Series")) || word == "系列";
    if (!series && !word.empty()) {
      if (!out.empty()) out += ' ';
      // "Radeon RX 580系列" keeps its number.
      out += word.ends_with("系列") ? word.substr(0, word.size() - 6) : word;
    }
    start = end + 1;
  }
  return CollapseSpaces(out);
}

// The marketing name in pci.ids' "codename [name]": the last bracket's text,
// when the text ends with it.
std::string_view MarketingName(std::string_view text) {
  if (!text.ends_with("]")) return text;
  const std::size_t open = text.rfind('[');
  if (open == std::string_view::npos || open + 2 >= text.size()) return text;
  return text.substr(open + 1, text.size() - open - 2);
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  return StartsWithNoCase(text, word) && (text.size() == word.size() || text[word.size()] == ' ');
}

// A word of the model: "780M", "7660D", "A770".
bool AnyWord(std::string_view text, bool (*test)(std::string_view)) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (test(text.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

bool IsAmdIntegrated(std::string_view model) {
  // "Radeon Graphics", "Radeon Vega 8 Graphics", "Radeon RX Vega 11
  // Graphics", "Radeon R7 Graphics", "Radeon 780M Graphics": a processor's;
  // "Radeon (TM) RX 470 Graphics" is a card's.
  const bool rxNumber = ContainsAnyNoCase(model, {"RX 4", "RX 5", "RX 6", "RX 7", "RX 9"});
  if (EndsWithNoCase(model, "Graphics") && !rxNumber) return true;
  // "Radeon 780M" (three digits and M), "Radeon HD 7660D", "HD 8610G"
  // (four digits and D or G).
  if (AnyWord(model, [](std::string_view word) {
        const auto digits = [&](std::size_t n) {
          for (std::size_t i = 0; i < n; ++i) {
            if (!IsDigit(word[i])) return false;
          }
          return true;
        };
        return (word.size() == 4 && word[3] == 'M' && digits(3)) ||
               (word.size() == 5 && (word[4] == 'D' || word[4] == 'G') && digits(4));
      })) {
    return true;
  }
  // The Linux tool's "Radeon Vega Series / Radeon Vega Mobile Series"
  // (Cezanne, Renoir, Picasso); the cards are "RX Vega" and "Pro Vega".
  if (ContainsWordNoCase(model, "Vega") && !ContainsAnyNoCase(model, {"RX Vega", "Pro Vega", "Vega Frontier"})) {
    return true;
  }
  // pci.ids names some processors' graphics by the processor's codename.
  return ContainsAnyNoCase(
      model, {"Raphael", "Phoenix",   "Rembrandt", "Renoir",   "Cezanne",    "Lucienne", "Picasso", "Raven",
              "Barcelo", "Mendocino", "Van Gogh",  "Strix",    "Hawk Point", "Kaveri",   "Kabini",  "Mullins",
              "Beema",   "Carrizo",   "Stoney",    "Wrestler", "Trinity",    "Richland", "Godavari"});
}

bool IsIntelDiscrete(std::string_view model) {
  // "Arc A770", "Arc Pro A60", "Arc B580" are cards; "Arc Graphics" is a
  // Core Ultra's own.
  const bool arcCard =
      ContainsWordNoCase(model, "Arc") && AnyWord(model, [](std::string_view word) {
        return word.size() >= 3 && (word[0] == 'A' || word[0] == 'B') && IsDigit(word[1]) && IsDigit(word[2]);
      });
  return arcCard || ContainsAnyNoCase(model, {"Iris Xe MAX", "Data Center GPU"});
}

}  // namespace

std::string_view KindItem(AdapterKind kind) {
  switch (kind) {
    case AdapterKind::kDiscrete: return "独立显卡";
    case AdapterKind::kIntegrated: return "集成显卡";
    case AdapterKind::kOther: return "其他显示适配器";
    case AdapterKind::kBasic: return "基本显示适配器";
    case AdapterKind::kVirtual: return "虚拟显示适配器";
    case AdapterKind::kUnknown: break;
  }
  return kUnknownItem;
}

std::string AdapterModelItem(std::string_view caption) {
  const std::string text = WithoutMarks(caption);
  if (text.empty()) return std::string(kUnknownItem);
  std::string_view rest = text;
  std::string_view vendor;
  for (const MakerName& maker : kMakerNames) {
    if (StartsWithWord(rest, maker.prefix) || (maker.prefix.ends_with("]") && StartsWithNoCase(rest, maker.prefix))) {
      vendor = maker.vendor;
      rest.remove_prefix(maker.prefix.size());
      while (rest.starts_with(" ")) rest.remove_prefix(1);
      break;
    }
  }
  const std::string model = WithoutNoise(std::string(MarketingName(rest)));
  rest = model;
  // A bracket can repeat the maker: "[AMD Radeon RX 6600]".
  if (!vendor.empty() && StartsWithWord(rest, vendor)) {
    rest.remove_prefix(vendor.size());
    while (rest.starts_with(" ")) rest.remove_prefix(1);
  }
  if (vendor.empty()) {
    for (const MakerName& line : kProductLines) {
      if (StartsWithWord(rest, line.prefix) || (line.prefix.size() > 4 && StartsWithNoCase(rest, line.prefix))) {
        vendor = line.vendor;
        break;
      }
    }
  }
  if (vendor.empty()) return rest.empty() ? std::string(kUnknownItem) : std::string(rest);
  if (rest.empty()) return std::string(vendor);
  return std::string(vendor) + " " + std::string(rest);
}

std::string AdapterVendorItem(std::string_view model) {
  for (std::string_view vendor : {"NVIDIA", "AMD", "Intel"}) {
    if (StartsWithWord(model, vendor)) return std::string(vendor);
  }
  if (IsPciIds(model)) {
    for (const auto& [id, vendor] : kPciVendors) {
      if (StartsWithNoCase(model, id)) return std::string(vendor);
    }
    return std::string(kUnknownItem);
  }
  for (const MakerName& maker : kOtherMakers) {
    if (ContainsNoCase(model, maker.prefix)) return std::string(maker.vendor);
  }
  return std::string(kUnknownItem);
}

AdapterKind AdapterKindOf(std::string_view model) {
  if (model.empty() || model == kUnknownItem) return AdapterKind::kUnknown;
  if (ContainsAnyNoCase(model, {"Basic Display", "Basic Render", "基本显示", "基本呈现", "Standard VGA", "标准 VGA",
                                "VGA Compatible", "VGA 兼容"})) {
    return AdapterKind::kBasic;
  }
  const std::string vendor = AdapterVendorItem(model);
  if (vendor == "VMware" || vendor == "VirtualBox" || vendor == "Parallels" || vendor == "Citrix" ||
      vendor == "Red Hat" || vendor == "QEMU" ||
      ContainsAnyNoCase(
          model, {"Virtual", "虚拟", "Hyper-V", "Remote Display", "远程显示", "Mirror", "镜像", "IddSampleDriver",
                  "IddDriver", "spacedesk", "Cirrus", "RDP", "ToDesk", "Oray", "Sunlogin", "Parsec"}) ||
      (IsPciIds(model) && vendor == "Microsoft")) {
    return AdapterKind::kVirtual;
  }
  if (vendor == "NVIDIA") return AdapterKind::kDiscrete;
  if (vendor == "AMD") return IsAmdIntegrated(model) ? AdapterKind::kIntegrated : AdapterKind::kDiscrete;
  if (vendor == "Intel") return IsIntelDiscrete(model) ? AdapterKind::kDiscrete : AdapterKind::kIntegrated;
  if (vendor == "Moore Threads" || vendor == "Glenfly" || vendor == "Jingjia") return AdapterKind::kDiscrete;
  if (vendor == "Qualcomm" || vendor == "Zhaoxin") return AdapterKind::kIntegrated;
  return AdapterKind::kOther;
}

std::optional<std::uint32_t> DecodeAdapterRam(std::optional<std::int64_t> adapterRam) {
  if (!adapterRam) return std::nullopt;
  std::int64_t value = *adapterRam;
  if (value < 0) value += std::int64_t{1} << 32;
  if (value <= 0 || value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string VideoMemoryItem(std::optional<std::int64_t> adapterRam) {
  const std::optional<std::uint32_t> bytes = DecodeAdapterRam(adapterRam);
  if (!bytes) return std::string(kUnknownItem);
  if (*bytes >= kAdapterRamCeiling) return "4 GB 及以上";
  struct Size {
    double mebibytes;
    std::string_view label;
  };
  static constexpr std::array<Size, 8> kSizes = {{
      {64, "64 MB 及以下"},
      {128, "128 MB"},
      {256, "256 MB"},
      {512, "512 MB"},
      {1024, "1 GB"},
      {1536, "1.5 GB"},
      {2048, "2 GB"},
      {3072, "3 GB"},
  }};
  const double mebibytes = *bytes / 1048576.0;
  for (const Size& size : kSizes) {
    if (mebibytes <= size.mebibytes * 1.02) return std::string(size.label);
  }
  return "3-4 GB";
}

}  // namespace quellor::survey
