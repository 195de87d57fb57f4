// quellor-survey-generate: writes synthetic submissions and what the survey
// must count them as.
//
//   quellor-survey-generate --count N [--seed S] [--first-month YYYY-MM]
//                           [--months M] [--reports FILE] [--truth FILE]
//
// --reports: one line per submission, "received<TAB>serial<TAB>report", the
//   time in microseconds since 1970 (UTC), the serial empty for a machine
//   without one, the report text exactly as the tool signs it (its bytes:
//   GBK on a Chinese Windows).
// --truth: one JSON object per line: {"sequence":n,"received":us,
//   "machine":serial or null,"items":{"os":...,...}}, the items by category
//   key as the generator's tables name them.
// --store URI: into quellor-site's store (sqlite:PATH or postgresql://...),
//   each submission signed as the tool signs it and kept as the receiver
//   keeps what it verified, with the generated arrival time. The settings
//   are quellor-site's, from the environment: QUELLOR_SITE_ROOT,
//   QUELLOR_SIGNING_SECRET, QUELLOR_MACHINE_KEY.
// --personal FILE: every phone number, e-mail address and serial of the
//   machines, and each serial's machine id in hexadecimal (HMAC-SHA256
//   under QUELLOR_MACHINE_KEY, when it is set), one per line: what no page
//   of the survey may show.
// --pages DIR: the survey over these submissions, as the site publishes it:
//   DIR/index.html (the latest month), DIR/YYYY-MM/index.html, DIR/data.csv,
//   DIR/data.json, with links below --survey-path (default "/survey/").
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "site/Digest.h"
#include "site/survey/SurveyCounts.h"
#include "site/survey/SurveyData.h"
#include "site/survey/SurveyPage.h"
#include "tools/survey/SyntheticCounting.h"
#include "tools/survey/SyntheticStore.h"
#include "tools/survey/SyntheticSurvey.h"

namespace {

using quellor::survey::synthetic::GeneratorOptions;
using quellor::survey::synthetic::kCategoryKeys;
using quellor::survey::synthetic::SyntheticSubmission;
using quellor::survey::synthetic::SyntheticSurvey;

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  return static_cast<bool>(file << text) && static_cast<bool>(file.flush());
}

bool WritePages(const std::filesystem::path& directory, const quellor::survey::SurveyAggregates& aggregates,
                const std::string& surveyPath) {
  using namespace quellor::survey;
  const PublishedSurvey survey = Publish(aggregates);
  const SurveyPageOptions options{surveyPath};
  bool written = WriteFile(directory / "index.html", *RenderSurveyPage(survey, "", options)) &&
                 WriteFile(directory / "data.csv", SurveyCsv(survey)) &&
                 WriteFile(directory / "data.json", SurveyJson(survey));
  for (const PublishedMonth& month : survey.months) {
    written =
        written && WriteFile(directory / month.month / "index.html", *RenderSurveyPage(survey, month.month, options));
  }
  return written;
}

int Usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "quellor-survey-generate: %s\n", problem);
  std::fprintf(stderr,
               "usage: quellor-survey-generate --count N [--seed S] [--first-month YYYY-MM] [--months M]\n"
               "                               [--reports FILE] [--truth FILE] [--personal FILE] [--store URI]\n"
               "                               [--pages DIR [--survey-path PATH]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  GeneratorOptions options;
  std::string reportsPath;
  std::string truthPath;
  std::string pagesPath;
  std::string surveyPath = "/survey/";
  std::string storeUri;
  std::string personalPath;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string option = argv[i];
      if (option == "--help") return Usage(nullptr), 0;
      if (i + 1 >= argc) return Usage(("no value for " + option).c_str());
      const std::string value = argv[++i];
      if (option == "--count") {
        options.submissions = std::stoll(value);
      } else if (option == "--seed") {
        options.seed = std::stoull(value);
      } else if (option == "--first-month") {
        options.firstMonth = value;
      } else if (option == "--months") {
        options.months = std::stoi(value);
      } else if (option == "--reports") {
        reportsPath = value;
      } else if (option == "--truth") {
        truthPath = value;
      } else if (option == "--personal") {
        personalPath = value;
      } else if (option == "--store") {
        storeUri = value;
      } else if (option == "--pages") {
        pagesPath = value;
      } else if (option == "--survey-path") {
        surveyPath = value;
      } else {
        return Usage(("unknown option " + option).c_str());
      }
    }
  } catch (const std::exception&) {
    return Usage("a number is not a number");
  }
  if (options.submissions <= 0 || options.months <= 0 || options.firstMonth.size() != 7 ||
      options.firstMonth[4] != '-') {
    return Usage("--count and --months must be positive, --first-month YYYY-MM");
  }

  std::ofstream reports;
  std::ofstream truth;
  if (!reportsPath.empty()) reports.open(reportsPath, std::ios::binary);
  if (!truthPath.empty()) truth.open(truthPath, std::ios::binary);
  if ((!reportsPath.empty() && !reports) || (!truthPath.empty() && !truth)) {
    std::fprintf(stderr, "quellor-survey-generate: cannot write %s\n",
                 !reports ? reportsPath.c_str() : truthPath.c_str());
    return 1;
  }
  std::unique_ptr<quellor::survey::synthetic::SyntheticStoreWriter> writer;
  if (!storeUri.empty()) {
    std::string error;
    const auto environment = [](const char* name) -> std::optional<std::string> {
      const char* value = std::getenv(name);
      return value ? std::optional<std::string>(value) : std::nullopt;
    };
    std::optional<quellor::site::SiteSettings> settings = quellor::site::LoadSiteSettings(environment, error);
    if (!settings) {
      std::fprintf(stderr, "quellor-survey-generate: %s\n", error.c_str());
      return 2;
    }
    try {
      writer = std::make_unique<quellor::survey::synthetic::SyntheticStoreWriter>(quellor::site::OpenStore(storeUri),
                                                                                  std::move(*settings));
    } catch (const std::exception& problem) {
      std::fprintf(stderr, "quellor-survey-generate: the store could not be opened: %s\n", problem.what());
      return 1;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  SyntheticSurvey survey(options);
  quellor::survey::SurveyCounter counter;
  std::string line;
  while (!survey.Done()) {
    SyntheticSubmission submission = survey.Next();
    if (!pagesPath.empty()) counter.Add(quellor::survey::synthetic::ToSurveySubmission(submission));
    if (reports.is_open()) {
      reports << submission.receivedMicros << '\t' << submission.serial << '\t' << submission.reportText;
    }
    if (truth.is_open()) {
      line = "{\"sequence\":" + std::to_string(submission.sequence) +
             ",\"received\":" + std::to_string(submission.receivedMicros) + ",\"machine\":";
      if (submission.serial.empty()) {
        line += "null";
      } else {
        AppendJsonString(line, submission.serial);
      }
      line += ",\"items\":{";
      for (std::size_t c = 0; c < kCategoryKeys.size(); ++c) {
        if (c > 0) line += ',';
        AppendJsonString(line, kCategoryKeys[c]);
        line += ':';
        AppendJsonString(line, submission.expected[c]);
      }
      line += "}}\n";
      truth << line;
    }
    if (writer) {
      try {
        writer->Add(std::move(submission));
      } catch (const std::exception& problem) {
        std::fprintf(stderr, "quellor-survey-generate: %s\n", problem.what());
        return 1;
      }
    }
  }
  if (writer) {
    try {
      writer->Flush();
    } catch (const std::exception& problem) {
      std::fprintf(stderr, "quellor-survey-generate: %s\n", problem.what());
      return 1;
    }
    std::printf("stored %lld submissions (%lld duplicates) in %.1f s\n", static_cast<long long>(writer->Stored()),
                static_cast<long long>(writer->Duplicates()),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (!personalPath.empty()) {
    std::ofstream personal(personalPath, std::ios::binary);
    const char* machineKey = std::getenv("QUELLOR_MACHINE_KEY");
    for (const std::string& text : survey.PersonalTexts()) personal << text << '\n';
    for (const std::string& serial : survey.Serials()) {
      if (machineKey != nullptr)
        personal << quellor::site::ToHex(quellor::site::HmacSha256(machineKey, serial)) << '\n';
    }
    if (!personal.flush()) {
      std::fprintf(stderr, "quellor-survey-generate: cannot write %s\n", personalPath.c_str());
      return 1;
    }
  }
  if ((reports.is_open() && !reports.flush()) || (truth.is_open() && !truth.flush()) ||
      (!pagesPath.empty() && !WritePages(pagesPath, counter.Aggregates(), surveyPath))) {
    std::fprintf(stderr, "quellor-survey-generate: a write failed\n");
    return 1;
  }
  return 0;
}
