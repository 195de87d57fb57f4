#pragma once

#include <array>
#include <string>
#include <unordered_map>

#include "site/survey/AdapterItems.h"
#include "site/survey/Categories.h"
#include "site/survey/DisplayText.h"
#include "site/survey/SurveyReport.h"

namespace quellor::survey {

// A machine's item in every category, as one report gives them (display
// text, UTF-8), and the caption its primary adapter's model was folded from.
struct MachineItems {
  std::array<std::string, kCategoryCount> items;
  std::string gpuCaption;  // "" when the report lists no adapter

  const std::string& operator[](Category category) const { return items[static_cast<std::size_t>(category)]; }
  std::string& operator[](Category category) { return items[static_cast<std::size_t>(category)]; }
  bool operator==(const MachineItems&) const = default;
};

// The adapter that the graphics categories count for a machine: the one of
// the highest kind (a card over the processor's own graphics, any real one
// over a basic or a virtual one), then the one with more memory, then the
// later one in the report (the one the tool's summary names). -1 for none.
int PrimaryAdapterIndex(const std::vector<AdapterKind>& kinds, const std::vector<SurveyAdapter>& adapters);

// Turns reports into items. The rules' results are kept per distinct text
// (a store holds a few thousand distinct captions among a million reports),
// so one classifier serves a rebuild; it is not shared between threads.
class SurveyClassifier {
 public:
  MachineItems Classify(const SurveyReport& report);

 private:
  struct ProcessorNames {
    std::string vendor;
    std::string model;
  };
  struct AdapterNames {
    std::string caption;
    std::string model;
    std::string vendor;
    AdapterKind kind = AdapterKind::kUnknown;
  };
  // Per encoding (the same bytes read as GBK and as UTF-8 are two texts),
  // the raw text's result.
  template <typename Value>
  using Cache = std::array<std::unordered_map<std::string, Value>, 2>;
  template <typename Value, typename Make>
  const Value& Remember(Cache<Value>& cache, ReportEncoding encoding, const std::string& raw, Make make);

  Cache<std::string> m_os;
  Cache<std::string> m_architectures;
  Cache<ProcessorNames> m_processors;
  Cache<AdapterNames> m_adapters;
};

// One report's items, without a classifier of one's own.
MachineItems ClassifyReport(const SurveyReport& report);

}  // namespace quellor::survey
