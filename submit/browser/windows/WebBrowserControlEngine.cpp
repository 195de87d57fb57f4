#include "submit/browser/windows/WebBrowserControlEngine.h"

#include "submit/browser/windows/WebBrowserHostNative.h"

namespace quellor {

CWebBrowserControlEngine::CWebBrowserControlEngine() = default;

CWebBrowserControlEngine::~CWebBrowserControlEngine() { m_host.reset(); }

std::unique_ptr<CWebBrowserControlEngine> CWebBrowserControlEngine::Create(IBrowserEvents& events) {
  std::unique_ptr<CWebBrowserControlEngine> engine(new CWebBrowserControlEngine());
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

void CWebBrowserControlEngine::Navigate(const std::string& url) { m_host->Navigate(url); }

}  // namespace quellor
