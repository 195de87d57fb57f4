#pragma once

#include <memory>
#include <string>

#include "site/survey/SurveyStore.h"

namespace quellor::survey {

// The survey's counts in the receivers' PostgreSQL database. Any number of
// quellor-site processes may run the survey: an advisory lock lets one at a
// time apply or rebuild, the others skip their turn.
std::unique_ptr<ISurveyStore> OpenPostgresSurveyStore(const std::string& uri);

}  // namespace quellor::survey
