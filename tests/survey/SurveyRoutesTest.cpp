/*
 * Puts a table of methods and request targets through DecideSurveyRequest under the root
 * "/quellor/" and compares the resource, month and redirect location that come back. Paths outside
 * survey/ expect kNone, while bad paths below it expect kNotFound. HEAD is checked on its own
 * after the table, under the root "/".
 */
#include "site/survey/SurveyRoutes.h"

#include <gtest/gtest.h>

#include <vector>

namespace quellor::survey {
namespace {

TEST(DecideSurveyRequest, ThePathsBelowTheRoot) {
  using enum SurveyResource;
  struct Case {
    std::string method;
    std::string target;
    SurveyResource resource;
    std::string month;
    std::string location;
  };
  // A month or the survey root without its final slash is redirected to the slashed path, but
  // data.csv/ is simply not found. Month 13 is refused, so having the shape of a month is not
  // enough.
  const std::vector<Case> cases = {
      {"GET", "/quellor/survey/", kPage, "", ""},
      {"GET", "/quellor/survey/?from=home", kPage, "", ""},
      {"GET", "https://game.example/quellor/survey/", kPage, "", ""},
      {"GET", "/quellor/survey/2027-01/", kPage, "2027-01", ""},
      {"GET", "/quellor/survey/data.csv", kCsv, "", ""},
      {"GET", "/quellor/survey/data.json", kJson, "", ""},
      {"GET", "/quellor/survey", kRedirect, "", "/quellor/survey/"},
      {"GET", "/quellor/survey/2027-01", kRedirect, "", "/quellor/survey/2027-01/"},
      {"GET", "/quellor/survey/2027-13/", kNotFound, "", ""},
      {"GET", "/quellor/survey/2027-01/x", kNotFound, "", ""},
      {"GET", "/quellor/survey/data.csv/", kNotFound, "", ""},
      {"GET", "/quellor/survey/../pztest/", kNotFound, "", ""},
      {"POST", "/quellor/survey/", kMethodNotAllowed, "", ""},
      {"GET", "/quellor/surveys/", kNone, "", ""},
      {"GET", "/survey/", kNone, "", ""},
      {"GET", "/quellor/pztest/", kNone, "", ""},
      {"GET", "/quellor/", kNone, "", ""},
  };
  for (const Case& c : cases) {
    const SurveyRequest request = DecideSurveyRequest(c.method, c.target, "/quellor/");
    EXPECT_EQ(request.resource, c.resource) << c.target;
    EXPECT_EQ(request.month, c.month) << c.target;
    EXPECT_EQ(request.location, c.location) << c.target;
  }
  // HEAD picks the same resource as GET would and differs only in the flag.
  EXPECT_TRUE(DecideSurveyRequest("HEAD", "/survey/data.json", "/").headOnly);
  EXPECT_EQ(DecideSurveyRequest("HEAD", "/survey/data.json", "/").resource, kJson);
}

}  // namespace
}  // namespace quellor::survey
