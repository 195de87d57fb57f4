#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "site/survey/SurveyTables.h"

namespace quellor::survey {

// One answer to a request for the survey: what the HTTP layer sends.
struct SurveyAnswer {
  int status = 200;
  const char* contentType = "";
  std::shared_ptr<const std::string> body;  // never null
  std::string location;                     // for a redirect
  bool headOnly = false;
};

struct SurveyServiceOptions {
  std::string storeUri;
  std::string rootPath = "/";  // the site root's path; the survey is below it at "survey/"
  std::chrono::milliseconds interval{2000};
  // Told of a store that cannot be reached (once per outage) and of its
  // return; the message names no setting value.
  std::function<void(const std::string&)> log;
};

// Keeps the survey current while quellor-site serves: a thread of its own
// applies what the receivers stored to the counts in the store (counting
// everything afresh first when the counts are missing or were counted by
// older rules), and when the counts changed reads them, publishes them and
// renders the pages, which requests then get from memory. Until the first
// counts are read the survey answers 503.
class SurveyService {
 public:
  explicit SurveyService(SurveyServiceOptions options);
  ~SurveyService();
  SurveyService(const SurveyService&) = delete;
  SurveyService& operator=(const SurveyService&) = delete;

  // The answer to a request for the survey; nullopt when the target is not
  // below <root>survey (the receiver answers it). Safe from any thread.
  std::optional<SurveyAnswer> Answer(std::string_view method, std::string_view target) const;

  // The store's counts version that the pages show, or -1 before the first.
  std::int64_t PublishedVersion() const;

 private:
  struct Snapshot;
  void Run();
  std::shared_ptr<const Snapshot> Current() const;

  SurveyServiceOptions m_options;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::shared_ptr<const Snapshot> m_snapshot;
  std::thread m_thread;
};

}  // namespace quellor::survey
