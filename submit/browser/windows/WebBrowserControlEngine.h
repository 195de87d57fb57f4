#pragma once

#include "submit/browser/BrowserEngine.h"
#include "submit/browser/windows/PostedCallsNative.h"

#include <memory>
#include <string>

namespace quellor {

class CWebBrowserHostNative;

// The system's WebBrowser control as the browser engine: it sends the
// request and reports every navigation it starts, redirects, meta
// refreshes, scripts and frames alike. The control reports some of them
// from inside its Navigate; they reach the events later, from the message
// loop, as every engine's do.
class CWebBrowserControlEngine : public IBrowserEngine {
 public:
  // Null when the control cannot be created on this thread (no OLE, no
  // control).
  static std::unique_ptr<CWebBrowserControlEngine> Create(IBrowserEvents& events);
  ~CWebBrowserControlEngine() override;
  CWebBrowserControlEngine(const CWebBrowserControlEngine&) = delete;
  CWebBrowserControlEngine& operator=(const CWebBrowserControlEngine&) = delete;

  void Navigate(const std::string& url) override;

 private:
  CWebBrowserControlEngine();

  // Destroyed first (by the destructor), while the calls it may still post
  // on its way out have a queue, which then drops them.
  std::unique_ptr<CWebBrowserHostNative> m_host;
  CPostedCallsNative m_calls;
};

}  // namespace quellor
