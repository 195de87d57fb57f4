// The survey over fuzzed report texts (JSON of any shape, strings in any
// bytes): reading the columns, choosing the encoding, transcoding and
// folding the captions never crashes; every item is valid UTF-8 within the
// display length, and once escaped no item can open a tag or end an
// attribute. The same report classified twice (the second time from the
// classifier's remembered texts) gives the same items.

#include <cstdlib>
#include <string>
#include <string_view>

#include "site/survey/HtmlText.h"
#include "site/survey/MachineItems.h"
#include "site/survey/SurveyReport.h"

namespace {

using namespace quellor::survey;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

void CheckItem(const std::string& item) {
  Check(IsValidUtf8(item));
  // The cut adds one "…" to the longest display text.
  Check(CodePoints(item) <= kMaxDisplayCharacters + 1);
  const std::string escaped = EscapeHtml(item);
  Check(escaped.find_first_of("<>\"'") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SurveyReport report = ReadSurveyReport(text);
  SurveyClassifier classifier;
  const MachineItems first = classifier.Classify(report);
  for (const std::string& item : first.items) CheckItem(item);
  CheckItem(first.gpuCaption);
  Check(classifier.Classify(report) == first);
  return 0;
}
