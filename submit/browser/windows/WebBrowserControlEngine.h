#pragma once

#include "submit/browser/BrowserEngine.h"
#include "submit/browser/windows/PostedCallsNative.h"

#include <cstddef>
#include <memory>
#include <string>

namespace quellor {

class CWebBrowserHostNative;
class CWinHttpBrowserEngine;

// The system's WebBrowser control as the browser engine: it sends the
// request and reports every navigation it starts, redirects, meta
// refreshes, scripts and frames alike. The control reports some of them
// from inside its Navigate; they reach the events later, from the message
// loop, as every engine's do. A URL longer than the control navigates
// goes out over WinHTTP instead (CWinHttpBrowserEngine), whose events come
// the same way.
class CWebBrowserControlEngine : public IBrowserEngine {
 public:
  // Null when the control cannot be created on this thread (no OLE, no
  // control).
  static std::unique_ptr<CWebBrowserControlEngine> Create(IBrowserEvents& events);
  ~CWebBrowserControlEngine() override;
  CWebBrowserControlEngine(const CWebBrowserControlEngine&) = delete;
  CWebBrowserControlEngine& operator=(const CWebBrowserControlEngine&) = delete;

  void Navigate(const std::string& url) override;

  // The longest URL Internet Explorer's engine, the control's, navigates
  // (its documented limit): a submission with many modules and adapters
  // and a long address is longer.
  static constexpr std::size_t kMaxControlUrlLength = 2083;

 private:
  class CEventsAfterReady;
  explicit CWebBrowserControlEngine(IBrowserEvents& events);

  std::unique_ptr<CEventsAfterReady> m_eventsAfterReady;
  // Destroyed first (by the destructor), while the calls it may still post
  // on its way out have a queue, which then drops them.
  std::unique_ptr<CWebBrowserHostNative> m_host;
  CPostedCallsNative m_calls;
  // Made for the first URL too long for the control; gone before the
  // events it reports to.
  std::unique_ptr<CWinHttpBrowserEngine> m_longUrls;
};

}  // namespace quellor
