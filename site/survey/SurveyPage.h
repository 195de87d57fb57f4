#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "site/survey/SurveyTables.h"

namespace quellor::survey {

struct SurveyPageOptions {
  // The survey's path as players' browsers reach it, the site root's path
  // included: "/quellor/survey/". Links to the months and the data files
  // start with it.
  std::string surveyPath = "/survey/";
};

// The results page of one month ("" for the latest), in Chinese, the
// figures first: the sample, then per category a table, a bar chart and the
// top items' shares over all months, as inline SVG; no script. Nullopt for
// a month without data. With no data at all, "" gives a page that says so.
std::optional<std::string> RenderSurveyPage(const PublishedSurvey& survey, std::string_view month,
                                            const SurveyPageOptions& options);

}  // namespace quellor::survey
