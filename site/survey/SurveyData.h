#pragma once

#include <string>

#include "site/survey/SurveyTables.h"

namespace quellor::survey {

// The published rows of every month as CSV (RFC 4180, UTF-8, CRLF):
//   month,category,item,machines,share
// month "YYYY-MM", category a key ("os", "gpu_model", ...), share in percent
// of the month's machines with two decimals. A field that a spreadsheet
// would run as a formula (starting with = + - @ or a tab) gets a leading
// apostrophe.
std::string SurveyCsv(const PublishedSurvey& survey);

// The same as JSON (UTF-8): the sample, the threshold, the categories by key
// and Chinese name, and per month its machines, submissions and each
// category's rows (item, machines, share, change in percentage points or
// null; graphics models also their captions and whether they are listed
// apart).
std::string SurveyJson(const PublishedSurvey& survey);

}  // namespace quellor::survey
