#pragma once

#include <string>
#include <string_view>

namespace quellor::survey {

// What a request below <root>survey asks for. Decided from the method and
// the raw target alone, like the receiver's own requests.
enum class SurveyResource {
  kNone,  // not the survey's: the receiver decides
  kPage,  // the results page: the latest month, or `month`
  kCsv,
  kJson,
  kRedirect,  // to `location`: the same path with its final "/"
  kNotFound,
  kMethodNotAllowed,
};

struct SurveyRequest {
  SurveyResource resource = SurveyResource::kNone;
  std::string month;     // kPage: "YYYY-MM", or "" for the latest
  std::string location;  // kRedirect
  bool headOnly = false;
};

// `rootPath` is the site root's path ("/quellor/"). Paths: survey/ (the
// latest month), survey/YYYY-MM/, survey/data.csv, survey/data.json;
// "survey" and "survey/YYYY-MM" lead to the same with a "/"; a query is
// ignored. GET and HEAD only.
SurveyRequest DecideSurveyRequest(std::string_view method, std::string_view target, std::string_view rootPath);

}  // namespace quellor::survey
