/*
 * Maps a request's method and raw target to the survey resource it asks for, using nothing but its
 * arguments. The target is cut down step by step: scheme and host, query, root path, then "survey"
 * itself. What is left selects the resource, and the method is judged last, so a target outside
 * the survey stays kNone whatever its method.
 */
#include "site/survey/SurveyRoutes.h"

#include "site/survey/SurveyCounts.h"

namespace quellor::survey {

SurveyRequest DecideSurveyRequest(std::string_view method, std::string_view target, std::string_view rootPath) {
  // A proxy may send the absolute form; the path is what counts.
  for (std::string_view scheme : {"http://", "https://"}) {
    if (target.starts_with(scheme)) {
      const std::size_t path = target.find_first_of("/?", scheme.size());
      target = path == std::string_view::npos ? std::string_view("/") : target.substr(path);
    }
  }
  const std::string_view path = target.substr(0, target.find('?'));
  SurveyRequest request;
  if (!path.starts_with(rootPath)) return request;
  const std::string_view rest = path.substr(rootPath.size());
  // Matching "survey/" with its slash keeps a sibling such as "surveys" out.
  if (rest != "survey" && !rest.starts_with("survey/")) return request;

  const std::string_view below = rest.substr(rest.size() == 6 ? 6 : 7);
  if (rest == "survey" || (below.size() == 7 && IsSurveyMonth(below))) {
    request.resource = SurveyResource::kRedirect;
    request.location = std::string(path) + "/";
  } else if (below.empty()) {
    request.resource = SurveyResource::kPage;
  } else if (below.size() == 8 && below.ends_with('/') && IsSurveyMonth(below.substr(0, 7))) {
    request.resource = SurveyResource::kPage;
    request.month = below.substr(0, 7);
  } else if (below == "data.csv") {
    request.resource = SurveyResource::kCsv;
  } else if (below == "data.json") {
    request.resource = SurveyResource::kJson;
  } else {
    request.resource = SurveyResource::kNotFound;
  }
  if (method == "HEAD") {
    request.headOnly = true;
  } else if (method != "GET") {
    request = SurveyRequest{SurveyResource::kMethodNotAllowed, "", "", false};
  }
  return request;
}

}  // namespace quellor::survey
