#pragma once

#include <string_view>

#include "site/Report.h"

namespace quellor::survey {

// The facts of one report that the survey counts are the store's normalised
// columns: strings as raw bytes in the player's code page, a fact the report
// lacks (or holds in another JSON type) absent.
using SurveyReport = site::ReportColumns;
using SurveyAdapter = site::AdapterColumns;

// The columns of a report's text (the JSON the tool signed, strings in any
// narrow encoding, kept byte for byte), as the receiver takes them out when
// it stores the report. Text that is no JSON, and the detection's failure
// form (the string ""), give a report of no facts.
SurveyReport ReadSurveyReport(std::string_view reportText);

}  // namespace quellor::survey
