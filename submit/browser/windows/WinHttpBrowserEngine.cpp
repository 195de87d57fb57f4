#include "submit/browser/windows/WinHttpBrowserEngine.h"

#include "submit/browser/NavigationTargets.h"
#include "submit/browser/windows/HttpSessionNative.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace quellor {

struct CWinHttpBrowserEngine::Navigation {
  std::atomic<bool> cancelled{false};
  std::mutex lock;
  std::condition_variable wake;

  void Cancel() {
    {
      std::lock_guard<std::mutex> guard(lock);
      cancelled = true;
    }
    wake.notify_all();
  }
  // Waits out a refresh's delay; false when cancelled meanwhile.
  bool Wait(unsigned seconds) {
    std::unique_lock<std::mutex> guard(lock);
    return !wake.wait_for(guard, std::chrono::seconds(seconds), [this] { return cancelled.load(); });
  }
};

namespace {

using Navigation = CWinHttpBrowserEngine::Navigation;

bool IsRedirect(unsigned status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A page a browser would parse (and so obey its meta refresh): HTML, or
// no type at all, which a browser sniffs.
bool IsHtml(std::string contentType) {
  for (char& c : contentType) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return contentType.empty() || contentType.find("html") != std::string::npos;
}

// The events of one navigation, each run on the window thread unless the
// navigation was replaced (or the engine destroyed) by then.
class CReporter {
 public:
  CReporter(std::shared_ptr<Navigation> navigation, CPostedCallsNative::QueueHandle queue, IBrowserEvents& events)
      : m_navigation(std::move(navigation)), m_queue(std::move(queue)), m_events(events) {}

  void BeforeNavigate(const std::string& url) const {
    Post([url](IBrowserEvents& events) { events.OnBeforeNavigate(url); });
  }
  void LoadEnded(bool failed) const {
    Post([failed](IBrowserEvents& events) { events.OnLoadEnded(failed); });
  }
  void NavigateError(const std::string& url) const {
    Post([url](IBrowserEvents& events) { events.OnNavigateError(url); });
    LoadEnded(true);
  }

 private:
  template <class TCall>
  void Post(TCall call) const {
    CPostedCallsNative::Post(m_queue, [navigation = m_navigation, events = &m_events, call = std::move(call)] {
      if (!navigation->cancelled) call(*events);
    });
  }

  std::shared_ptr<Navigation> m_navigation;
  CPostedCallsNative::QueueHandle m_queue;
  IBrowserEvents& m_events;
};

// The worker: one request after another, as long as the answers send the
// browser on.
void FollowNavigation(std::shared_ptr<Navigation> navigation, std::shared_ptr<CHttpSessionNative> session,
                      CReporter report, std::string url) {
  for (int hops = 0;; ++hops) {
    const std::optional<HttpUrlParts> parts = SplitHttpUrl(url);
    if (!parts) {
      // Not a web address (file:, javascript:, a broken one): nothing to
      // send, and no answer.
      report.NavigateError(url);
      return;
    }
    const HttpAnswerNative answer =
        session->Get(url, parts->host, parts->port, parts->secure, parts->target, CWinHttpBrowserEngine::kBodyLimit);
    if (navigation->cancelled) return;
    if (!answer.answered) {
      report.NavigateError(url);
      return;
    }
    std::string next;
    if (IsRedirect(answer.status) && !answer.location.empty()) {
      next = ResolveUrlReference(url, answer.location);
    } else {
      report.LoadEnded(answer.status >= 400);
      std::optional<RefreshTarget> refresh = ParseRefresh(answer.refresh);
      if (!refresh && IsHtml(answer.contentType)) refresh = FindMetaRefresh(answer.body);
      if (!refresh) return;
      if (refresh->delaySeconds > 0 && !navigation->Wait(refresh->delaySeconds)) return;
      next = refresh->url.empty() ? url : ResolveUrlReference(url, refresh->url);
    }
    // Reported and sent as a browser writes it: a success page's address
    // in capitals or with its default port is still the success page, and
    // a control byte of the header never reaches the request line. A web
    // address that a browser would not load (a space in its host) ends the
    // load here; another scheme is reported and fails as before.
    if (std::optional<std::string> normalized = NormalizeHttpUrl(next)) {
      next = std::move(*normalized);
    } else if (SplitHttpUrl(next)) {
      report.LoadEnded(true);
      return;
    }
    if (hops + 1 > CWinHttpBrowserEngine::kMaxHops) {
      report.LoadEnded(true);
      return;
    }
    report.BeforeNavigate(next);
    url = std::move(next);
  }
}

}  // namespace

CWinHttpBrowserEngine::CWinHttpBrowserEngine(IBrowserEvents& events)
    : m_events(events), m_session(std::make_shared<CHttpSessionNative>()) {
  m_calls.Post([&events] { events.OnEngineReady(); });
}

CWinHttpBrowserEngine::~CWinHttpBrowserEngine() {
  if (m_current != nullptr) m_current->Cancel();
}

void CWinHttpBrowserEngine::Navigate(const std::string& url) {
  if (m_current != nullptr) m_current->Cancel();
  m_current = std::make_shared<Navigation>();
  // Reported even if another Navigate replaces this one before the loop
  // runs: the engine did set out for it.
  m_calls.Post([&events = m_events, url] { events.OnBeforeNavigate(url); });
  const CReporter report(m_current, m_calls.Handle(), m_events);
  // Detached: a request cannot be taken back, and the engine never waits
  // for one. The worker holds what it uses; what it reports after the
  // engine is gone is dropped.
  try {
    std::thread(FollowNavigation, m_current, m_session, report, url).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the request never goes out.
    report.NavigateError(url);
  }
}

}  // namespace quellor
