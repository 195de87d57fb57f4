/*
 * Answers survey requests from memory while one background thread keeps the numbers current. Run
 * applies pending changes to the store, and when the store's version differs from the published
 * one it builds a whole new Snapshot and swaps it in under m_mutex. Answer copies the pointer
 * under that mutex and then reads without it, so a request sees one consistent version even if a
 * swap happens meanwhile. Published snapshots stay fixed except for their page cache, which has
 * its own mutex.
 */
#include "site/survey/SurveyService.h"

#include "site/Store.h"
#include "site/survey/SurveyData.h"
#include "site/survey/SurveyPage.h"
#include "site/survey/SurveyRoutes.h"
#include "site/survey/SurveyStore.h"

namespace quellor::survey {
namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kText[] = "text/plain; charset=utf-8";

std::shared_ptr<const std::string> Text(std::string text) {
  return std::make_shared<const std::string>(std::move(text));
}

// Changes applied per transaction: a backlog is applied in steps, each
// short enough not to hold the receivers' writer lock for long.
constexpr std::size_t kChangesPerStep = 2000;

}  // namespace

// The published survey of one version of the counts: the data files and
// the latest page rendered at once, other months' pages when first asked.
struct SurveyService::Snapshot {
  std::int64_t version = 0;
  PublishedSurvey survey;
  SurveyPageOptions pageOptions;
  std::shared_ptr<const std::string> latest;
  std::shared_ptr<const std::string> csv;
  std::shared_ptr<const std::string> json;
  mutable std::mutex pagesMutex;
  mutable std::map<std::string, std::shared_ptr<const std::string>> pages;

  // Null for a month without data; only months with data are kept.
  std::shared_ptr<const std::string> Page(const std::string& month) const {
    // Held while rendering too, so two requests for the same month don't render it twice; the
    // price is that requests for other named months wait.
    std::lock_guard lock(pagesMutex);
    if (const auto found = pages.find(month); found != pages.end()) return found->second;
    std::optional<std::string> page = RenderSurveyPage(survey, month, pageOptions);
    if (!page) return nullptr;
    return pages.emplace(month, Text(std::move(*page))).first->second;
  }
};

// The thread may use the other members at once, so m_thread must stay the last one declared.
SurveyService::SurveyService(SurveyServiceOptions options)
    : m_options(std::move(options)), m_thread([this] { Run(); }) {}

SurveyService::~SurveyService() {
  {
    // Set under the mutex so that Run can't miss it between testing the flag and going to sleep.
    // The join then waits for the store work in progress.
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

std::shared_ptr<const SurveyService::Snapshot> SurveyService::Current() const {
  std::lock_guard lock(m_mutex);
  return m_snapshot;
}

std::int64_t SurveyService::PublishedVersion() const {
  const std::shared_ptr<const Snapshot> snapshot = Current();
  return snapshot ? snapshot->version : -1;
}

std::optional<SurveyAnswer> SurveyService::Answer(std::string_view method, std::string_view target) const {
  const SurveyRequest request = DecideSurveyRequest(method, target, m_options.rootPath);
  SurveyAnswer answer;
  answer.headOnly = request.headOnly;
  answer.contentType = kText;
  switch (request.resource) {
    case SurveyResource::kNone: return std::nullopt;
    case SurveyResource::kNotFound:
      answer.status = 404, answer.body = Text("no such page of the survey\n");
      return answer;
    case SurveyResource::kMethodNotAllowed:
      answer.status = 405, answer.body = Text("the survey answers GET and HEAD\n");
      return answer;
    case SurveyResource::kRedirect:
      answer.status = 301, answer.body = Text(""), answer.location = request.location;
      return answer;
    default: break;
  }
  const std::shared_ptr<const Snapshot> snapshot = Current();
  if (!snapshot) {
    answer.status = 503, answer.body = Text("the survey is being counted; try again shortly\n");
    return answer;
  }
  switch (request.resource) {
    case SurveyResource::kCsv: answer.contentType = "text/csv; charset=utf-8", answer.body = snapshot->csv; break;
    case SurveyResource::kJson:
      answer.contentType = "application/json; charset=utf-8", answer.body = snapshot->json;
      break;
    default:
      answer.contentType = kHtml;
      answer.body = request.month.empty() ? snapshot->latest : snapshot->Page(request.month);
      // Page gives null for a month without data; latest is set before a snapshot is published.
      if (!answer.body) {
        answer.status = 404, answer.contentType = kText, answer.body = Text("the survey has no such month\n");
      }
  }
  return answer;
}

void SurveyService::Run() {
  std::unique_ptr<ISurveyStore> store;
  bool failing = false;
  std::unique_lock lock(m_mutex);
  // m_mutex is held for this test and for the wait, but released for the work between them, where
  // PublishedVersion and the swap lock it themselves.
  while (!m_stopping) {
    lock.unlock();
    try {
      if (!store) {
        store = OpenSurveyStore(m_options.storeUri);
        store->RebuildIfNeeded();
      }
      // A backlog of 4500 changes takes at least three steps of up to 2000; 0 ends the loop. The
      // flag is checked between steps so that shutdown needn't wait for the whole backlog.
      while (store->ApplyPending(kChangesPerStep) > 0) {
        std::lock_guard stop(m_mutex);
        if (m_stopping) break;
      }
      // Read before Load: if the counts change in between, newer counts carry the older number and
      // the next pass publishes again. The other way round, stale counts could pass for current.
      const std::int64_t version = store->Version();
      if (PublishedVersion() != version) {
        auto snapshot = std::make_shared<Snapshot>();
        snapshot->version = version;
        snapshot->survey = Publish(store->Load());
        snapshot->pageOptions.surveyPath = m_options.rootPath + "survey/";
        snapshot->latest = Text(*RenderSurveyPage(snapshot->survey, "", snapshot->pageOptions));
        snapshot->csv = Text(SurveyCsv(snapshot->survey));
        snapshot->json = Text(SurveyJson(snapshot->survey));
        std::lock_guard publish(m_mutex);
        m_snapshot = std::move(snapshot);
      }
      if (failing && m_options.log) m_options.log("the survey's store is back");
      failing = false;
    } catch (const std::exception& problem) {
      // The pages keep the last counts; the store is tried again.
      if (!failing && m_options.log) m_options.log(std::string("the survey could not be updated: ") + problem.what());
      failing = true;
      // The next pass opens the store anew and runs RebuildIfNeeded again.
      store.reset();
    }
    lock.lock();
    m_wake.wait_for(lock, m_options.interval, [this] { return m_stopping; });
  }
}

}  // namespace quellor::survey
