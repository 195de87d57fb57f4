/*
 * Parses the options of the survey subcommand, recounts the store through ISurveyStore and reports
 * the result as one line. Everything is checked before the store is opened, so a usage error never
 * touches it. The summary is read back with Load after Rebuild, so it describes the counts as
 * kept.
 */
#include "site/survey/SurveyCommand.h"

#include <chrono>
#include <cstdio>

#include "site/Store.h"
#include "site/survey/SurveyStore.h"

namespace quellor::survey {
namespace {

constexpr char kUsage[] =
    "Usage: quellor-site survey --rebuild [--store URI]\n"
    "Counts the survey afresh from every stored submission and keeps the counts in the\n"
    "store; a running quellor-site publishes them within seconds. Receivers may keep\n"
    "storing meanwhile: what they store is counted after. quellor-site serve does the\n"
    "same by itself when the counts are missing or were made by an older edition of the\n"
    "survey's rules.\n"
    "The store is --store or QUELLOR_SITE_STORE (default sqlite:/var/lib/quellor-site/site.db).\n";

}  // namespace

int RunSurveyCommand(const std::vector<std::string>& arguments, const EnvironmentLookup& environment, std::ostream& out,
                     std::ostream& err) {
  bool rebuild = false;
  std::optional<std::string> uri;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    // Help wins as soon as it is reached, but an unknown option before it has already ended the
    // run with status 2.
    if (arguments[i] == "--help") {
      out << kUsage;
      return 0;
    }
    if (arguments[i] == "--rebuild") {
      rebuild = true;
    } else if (arguments[i] == "--store" && i + 1 < arguments.size()) {
      // Takes the next argument whatever it looks like, and a repeated option overrides the
      // earlier one. A trailing --store without a value falls through to the error below.
      uri = arguments[++i];
    } else {
      err << "quellor-site survey: unknown or incomplete option " << arguments[i].substr(0, 40) << "\n" << kUsage;
      return 2;
    }
  }
  if (!rebuild) {
    err << "quellor-site survey: nothing to do without --rebuild\n" << kUsage;
    return 2;
  }
  if (!uri) uri = environment("QUELLOR_SITE_STORE");
  if (!uri) uri = "sqlite:/var/lib/quellor-site/site.db";
  try {
    std::unique_ptr<ISurveyStore> store = OpenSurveyStore(*uri);
    const auto start = std::chrono::steady_clock::now();
    store->Rebuild();
    // Measured before Load, so the time covers the rebuild alone.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::int64_t submissions = 0;
    const SurveyAggregates counts = store->Load();
    for (const auto& [month, monthCounts] : counts.Months()) submissions += monthCounts.submissions;
    char line[160];
    std::snprintf(line, sizeof line, "counted %lld submissions of %zu months in %.2f s\n",
                  static_cast<long long>(submissions), counts.Months().size(), seconds);
    // An invalid_argument from anywhere in this block counts as a usage error with status 2, a
    // StoreUnavailable as status 1. Other exceptions pass to the caller.
    out << line;
  } catch (const std::invalid_argument& problem) {
    err << "quellor-site: " << problem.what() << "\n";
    return 2;
  } catch (const site::StoreUnavailable& problem) {
    err << "quellor-site: the survey could not be counted: " << problem.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quellor::survey
