/*
 * Turns one report into an item for each category. One encoding is chosen for the whole report,
 * then its strings go through caches that decode and classify a text only when it is not
 * remembered, while numeric fields are classified directly. The adapters are classified first, and
 * the one picked as primary supplies the GPU items.
 */
#include "site/survey/MachineItems.h"

#include <vector>

#include "site/survey/ProcessorItems.h"
#include "site/survey/SystemItems.h"

namespace quellor::survey {
namespace {

// Distinct texts kept per cache; a store of forged reports with a new
// caption each must not grow a rebuild's memory without end.
constexpr std::size_t kMaxRemembered = 1 << 16;

// Absent strings are left out and have no say in the choice.
ReportEncoding EncodingOf(const SurveyReport& report) {
  std::vector<std::string_view> texts;
  for (const auto* text : {&report.osCaption, &report.osArchitecture, &report.cpuName}) {
    if (*text) texts.push_back(**text);
  }
  for (const SurveyAdapter& adapter : report.adapters) {
    if (adapter.caption) texts.push_back(*adapter.caption);
  }
  return ChooseEncoding(texts);
}

}  // namespace

// Returns -1 when there are no adapters. The two vectors run in parallel. A smaller enum value
// wins whatever the memory, so a discrete card of unknown size beats an integrated one with 2 GiB;
// memory decides only within a kind, and on a full tie the later adapter wins.
int PrimaryAdapterIndex(const std::vector<AdapterKind>& kinds, const std::vector<SurveyAdapter>& adapters) {
  int best = -1;
  std::uint32_t bestRam = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::uint32_t ram = DecodeAdapterRam(adapters[i].adapterRam).value_or(0);
    if (best < 0 || kinds[i] < kinds[best] || (kinds[i] == kinds[best] && ram >= bestRam)) {
      best = static_cast<int>(i);
      bestRam = ram;
    }
  }
  return best;
}

// The returned reference points into the cache, so use or copy it before the next look-up in the
// same cache.
template <typename Value, typename Make>
const Value& SurveyClassifier::Remember(Cache<Value>& cache, ReportEncoding encoding, const std::string& raw,
                                        Make make) {
  // The same bytes can decode to different texts, so each encoding has its own map.
  auto& texts = cache[encoding == ReportEncoding::kUtf8 ? 0 : 1];
  if (auto found = texts.find(raw); found != texts.end()) return found->second;
  if (texts.size() >= kMaxRemembered) texts.clear();
  return texts.emplace(raw, make(DisplayText(raw, encoding))).first->second;
}

MachineItems SurveyClassifier::Classify(const SurveyReport& report) {
  const ReportEncoding encoding = EncodingOf(report);
  const std::string none;
  MachineItems result;
  result[Category::kOs] =
      Remember(m_os, encoding, report.osCaption.value_or(none), [](const std::string& text) { return OsItem(text); });
  result[Category::kArchitecture] = Remember(m_architectures, encoding, report.osArchitecture.value_or(none),
                                             [](const std::string& text) { return ArchitectureItem(text); });
  // Vendor and model share one cache entry, and both are copied out before another processor is
  // looked up.
  const ProcessorNames& processor =
      Remember(m_processors, encoding, report.cpuName.value_or(none), [](const std::string& text) {
        return ProcessorNames{CpuVendorItem(text), CpuModelItem(text)};
      });
  result[Category::kCpuVendor] = processor.vendor;
  result[Category::kCpuModel] = processor.model;
  result[Category::kLogicalProcessors] = LogicalProcessorsItem(report.logicalProcessors);
  result[Category::kCpuClock] = CpuClockItem(report.cpuClockMhz);
  result[Category::kMemory] = MemoryItem(report.memoryTotal);
  result[Category::kMemoryModules] = MemoryModulesItem(report.memoryModules);

  // Copies: a later look-up may empty the cache.
  std::vector<AdapterNames> adapters;
  std::vector<AdapterKind> kinds;
  for (const SurveyAdapter& adapter : report.adapters) {
    // An absent caption is looked up as an empty string, which yields the unknown model and kind.
    // Vendor and kind come from the folded model, while the caption keeps the display text as it
    // was before folding.
    adapters.push_back(Remember(m_adapters, encoding, adapter.caption.value_or(none), [](const std::string& text) {
      std::string model = AdapterModelItem(text);
      const AdapterKind kind = AdapterKindOf(model);
      return AdapterNames{text, model, AdapterVendorItem(model), kind};
    }));
    kinds.push_back(adapters.back().kind);
  }
  const int primary = PrimaryAdapterIndex(kinds, report.adapters);
  // No adapter at all gets its own primary_gpu item, unlike an adapter without a caption, which
  // counts as unknown.
  if (primary < 0) {
    result[Category::kGpuModel] = kUnknownItem;
    result[Category::kGpuVendor] = kUnknownItem;
    result[Category::kVideoMemory] = kUnknownItem;
    result[Category::kPrimaryGpu] = kNoAdapterItem;
    return result;
  }
  AdapterNames& names = adapters[primary];
  result[Category::kGpuModel] = std::move(names.model);
  result[Category::kGpuVendor] = std::move(names.vendor);
  // Memory is read at the same index as the names, so it belongs to the model shown.
  result[Category::kVideoMemory] = VideoMemoryItem(report.adapters[primary].adapterRam);
  result[Category::kPrimaryGpu] = KindItem(names.kind);
  result.gpuCaption = std::move(names.caption);
  return result;
}

MachineItems ClassifyReport(const SurveyReport& report) {
  // One classifier per thread keeps its caches warm between calls and needs no lock.
  thread_local SurveyClassifier classifier;
  return classifier.Classify(report);
}

}  // namespace quellor::survey
