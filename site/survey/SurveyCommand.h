#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "submit/Settings.h"

namespace quellor::survey {

// quellor-site survey --rebuild [--store URI]: counts every stored
// submission afresh (what a running quellor-site also does at start when
// the counts are missing or older than its rules) and says how long it took.
// `arguments` starts with "survey". Exit status 0, 1 (store) or 2 (usage).
int RunSurveyCommand(const std::vector<std::string>& arguments, const EnvironmentLookup& environment, std::ostream& out,
                     std::ostream& err);

}  // namespace quellor::survey
