#pragma once

#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitNavigationAction WebKitNavigationAction;

namespace quellor {

// What the off-screen browser tells its owner.
struct OffscreenBrowserEvents {
  // The engine's processes are up: a navigation starts at once.
  std::function<void()> ready;
  // A navigation the engine carries out: the main frame's own loads, HTTP
  // redirects, page-driven ones (script, meta refresh) and frames. A
  // request for a new window is refused, and so never reported.
  std::function<void(const std::string& url)> beforeNavigate;
  // The main frame's load ended, with its page or failed.
  std::function<void(bool failed)> loadEnded;
  // The main frame's load of `url` failed before any HTTP answer came
  // (connection, name, TLS, proxy); reported before its loadEnded.
  std::function<void(const std::string& url)> navigateError;
};

// A WebKitGTK web view that is never shown, set up like a careful embedded
// browser: website data in memory only, certificates verified, the
// desktop's proxies, JavaScript on but no media, WebGL or access to local
// files, no new windows, no downloads, no console output.
class OffscreenBrowser {
 public:
  explicit OffscreenBrowser(OffscreenBrowserEvents events);
  ~OffscreenBrowser();
  OffscreenBrowser(const OffscreenBrowser&) = delete;
  OffscreenBrowser& operator=(const OffscreenBrowser&) = delete;

  // A plain GET of exactly this URL in the main frame. During the warm-up
  // the last one asked for waits until the warm-up is over.
  void Navigate(const std::string& url);

 private:
  // The engine's signal handlers, in the source file.
  struct Signals;
  friend struct Signals;

  OffscreenBrowserEvents m_events;
  WebKitWebContext* m_context = nullptr;
  GtkWidget* m_window = nullptr;
  WebKitWebView* m_view = nullptr;
  bool m_loadFailed = false;
  // First an empty page is loaded and the network side asked a question, so
  // that the engine's processes start while the player types; none of it
  // is reported.
  bool m_warming = true;
  int m_warmUpSteps = 2;
  std::string m_pendingUrl;
  bool m_hasPendingUrl = false;
  unsigned m_warmUpDeadline = 0;

  // Decided before the owner hears of it: the owner's answer may take a
  // while (it runs dialogs), the engine's must not.
  void ReportNavigation(WebKitNavigationAction* action);
  void WarmUpStepDone();
  void EndWarmUp();
};

}  // namespace quellor
