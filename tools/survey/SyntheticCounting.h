#pragma once

#include "site/survey/SurveyCounts.h"
#include "tools/survey/SyntheticSurvey.h"

namespace quellor::survey::synthetic {

// A synthetic submission as the survey counts it when it is stored: its
// arrival number as the store's id, its serial standing in for the machine
// id (one for one, as the HMAC is), its report read from the signed text.
inline SurveySubmission ToSurveySubmission(const SyntheticSubmission& made) {
  SurveySubmission submission;
  submission.id = made.sequence;
  submission.receivedMicros = made.receivedMicros;
  if (!made.serial.empty()) submission.machineId = made.serial;
  submission.report = ReadSurveyReport(made.reportText);
  return submission;
}

}  // namespace quellor::survey::synthetic
