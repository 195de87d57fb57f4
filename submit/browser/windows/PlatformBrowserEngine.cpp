#include "submit/browser/BrowserEngine.h"
#include "submit/browser/windows/WebBrowserControlEngine.h"
#include "submit/browser/windows/WebBrowserHostNative.h"
#include "submit/browser/windows/WinHttpBrowserEngine.h"

namespace quellor {

// The system's WebBrowser control where it can show pages; otherwise our
// own requests over WinHTTP, which see redirects and refreshes but no
// script's navigation.
std::unique_ptr<IBrowserEngine> StartPlatformBrowserEngine(IBrowserEvents& events) {
  // Asked once: the answer does not change while the program runs, and
  // asking loads the HTML engine (or, under Wine, fails to, slowly). The
  // program's thread has OLE from its entry on, before any dialog binds
  // its browser.
  static const bool hasHtmlEngine = WebBrowserHasHtmlEngineNative();
  if (hasHtmlEngine) {
    if (auto control = CWebBrowserControlEngine::Create(events)) return control;
  }
  return std::make_unique<CWinHttpBrowserEngine>(events);
}

}  // namespace quellor
