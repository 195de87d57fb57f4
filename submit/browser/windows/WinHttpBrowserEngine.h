#pragma once

#include "submit/browser/BrowserEngine.h"
#include "submit/browser/windows/PostedCallsNative.h"

#include <cstddef>
#include <memory>
#include <string>

namespace quellor {

class CHttpSessionNative;

// A browser engine without a browser, for systems whose WebBrowser control
// has no HTML engine: it sends the request itself over WinHTTP and reports
// where a browser would go next: every redirect's target and a refresh's
// (the Refresh header or a page's meta refresh, after its delay), in
// order, until a page stays. It runs no scripts, so a page that sends the
// browser on by script is not followed. Each Navigate runs on a worker
// thread of its own; the events come on the window thread, from its
// message loop. Destroying the engine drops whatever its workers still
// find: they end on their own once their request returns.
class CWinHttpBrowserEngine : public IBrowserEngine {
 public:
  explicit CWinHttpBrowserEngine(IBrowserEvents& events);
  ~CWinHttpBrowserEngine() override;
  CWinHttpBrowserEngine(const CWinHttpBrowserEngine&) = delete;
  CWinHttpBrowserEngine& operator=(const CWinHttpBrowserEngine&) = delete;

  // Replaces a navigation still under way, as a browser does.
  void Navigate(const std::string& url) override;

  // Redirects and refreshes one navigation follows at most, as browsers
  // limit them; then its load has failed.
  static constexpr int kMaxHops = 20;
  // How much of a page is searched for a meta refresh.
  static constexpr std::size_t kBodyLimit = 256 * 1024;

  struct Navigation;

 private:
  IBrowserEvents& m_events;
  std::shared_ptr<CHttpSessionNative> m_session;
  std::shared_ptr<Navigation> m_current;
  // Last: destroyed first, so that no posted event runs on a half-gone
  // engine.
  CPostedCallsNative m_calls;
};

}  // namespace quellor
