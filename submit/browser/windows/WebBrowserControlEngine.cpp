#include "submit/browser/windows/WebBrowserControlEngine.h"

#include "submit/browser/windows/WebBrowserHostNative.h"
#include "submit/browser/windows/WinHttpBrowserEngine.h"

namespace quellor {

// The engine's events for the WinHTTP engine that takes the long URLs:
// this engine has told its start already.
class CWebBrowserControlEngine::CEventsAfterReady : public IBrowserEvents {
 public:
  explicit CEventsAfterReady(IBrowserEvents& events) : m_events(events) {}

  void OnBeforeNavigate(const std::string& url) override { m_events.OnBeforeNavigate(url); }
  void OnLoadEnded(bool failed) override { m_events.OnLoadEnded(failed); }
  void OnNavigateError(const std::string& url) override { m_events.OnNavigateError(url); }
  void OnEngineLost() override { m_events.OnEngineLost(); }

 private:
  IBrowserEvents& m_events;
};

CWebBrowserControlEngine::CWebBrowserControlEngine(IBrowserEvents& events)
    : m_eventsAfterReady(std::make_unique<CEventsAfterReady>(events)) {}

CWebBrowserControlEngine::~CWebBrowserControlEngine() {
  m_longUrls.reset();
  m_host.reset();
}

std::unique_ptr<CWebBrowserControlEngine> CWebBrowserControlEngine::Create(IBrowserEvents& events) {
  std::unique_ptr<CWebBrowserControlEngine> engine(new CWebBrowserControlEngine(events));
  // The control's events only ever run on this thread, while the engine
  // and its posted calls live.
  CPostedCallsNative& calls = engine->m_calls;
  WebBrowserEventsNative hooks;
  hooks.beforeNavigate = [&calls, &events](const std::string& url) {
    calls.Post([&events, url] { events.OnBeforeNavigate(url); });
  };
  hooks.navigateError = [&calls, &events](const std::string& url) {
    calls.Post([&events, url] { events.OnNavigateError(url); });
  };
  hooks.loadEnded = [&calls, &events](bool failed) {
    calls.Post([&events, failed] { events.OnLoadEnded(failed); });
  };
  engine->m_host = CWebBrowserHostNative::Create(std::move(hooks));
  if (engine->m_host == nullptr) return nullptr;
  calls.Post([&events] { events.OnEngineReady(); });
  return engine;
}

// The control would cut such a URL short or refuse it, and the player
// would wait out every retry in vain; the site's plain redirect to its
// success page is all the WinHTTP engine needs to see.
void CWebBrowserControlEngine::Navigate(const std::string& url) {
  if (url.size() <= kMaxControlUrlLength) {
    m_host->Navigate(url);
    return;
  }
  if (m_longUrls == nullptr) m_longUrls = std::make_unique<CWinHttpBrowserEngine>(*m_eventsAfterReady);
  m_longUrls->Navigate(url);
}

}  // namespace quellor
