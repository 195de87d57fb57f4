#include "site/survey/SurveyReport.h"

#include <json/reader.h>
#include <json/value.h>

#include <memory>

namespace quellor::survey {

SurveyReport ReadSurveyReport(std::string_view reportText) {
  Json::Value report;
  // One reader per thread: building one costs more than reading a report.
  thread_local const std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  try {
    if (!reader->parse(reportText.data(), reportText.data() + reportText.size(), &report, nullptr)) return {};
  } catch (const std::exception&) {
    return {};
  }
  return site::ExtractColumns(report);
}

}  // namespace quellor::survey
