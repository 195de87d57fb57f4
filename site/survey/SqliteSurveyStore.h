#pragma once

#include <memory>
#include <string>

#include "site/survey/SurveyStore.h"

namespace quellor::survey {

// The survey's counts in the receiver's SQLite file (WAL: the survey reads
// beside the receiver's writes and takes the writer's lock only to apply).
std::unique_ptr<ISurveyStore> OpenSqliteSurveyStore(const std::string& path);

}  // namespace quellor::survey
