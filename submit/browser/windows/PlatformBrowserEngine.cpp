#include "submit/browser/BrowserEngine.h"
#include "submit/browser/windows/WebBrowserControlEngine.h"
#include "submit/browser/windows/WebBrowserHostNative.h"
#include "submit/browser/windows/WinHttpBrowserEngine.h"

namespace quellor {

// The system's WebBrowser control where it can show pages; otherwise our
// own requests over WinHTTP, which see redirects and refreshes but no
// script's navigation.
std::unique_ptr<IBrowserEngine> StartPlatformBrowserEngine(IBrowserEvents& events) {
  if (WebBrowserHasHtmlEngineNative()) {
    if (auto control = CWebBrowserControlEngine::Create(events)) return control;
  }
  return std::make_unique<CWinHttpBrowserEngine>(events);
}

}  // namespace quellor
