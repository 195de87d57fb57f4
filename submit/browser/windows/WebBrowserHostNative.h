#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quellor {

// What the WebBrowser control reports, as 8-bit text in the thread's ANSI
// code page. The calls come on the window thread, from the control's own
// events, and may come from inside Navigate.
struct WebBrowserEventsNative {
  // Every navigation the control is about to start: the main frame's, a
  // frame's, a redirect, a script's, a meta refresh; also a page's request
  // for a new window, which is refused. A main frame that completes at
  // another URL than its last navigation's (an HTTP redirect the control
  // did not announce) is reported at its completion.
  std::function<void(const std::string& url)> beforeNavigate;
  // The main frame's navigation got no HTTP answer at all.
  std::function<void(const std::string& url)> navigateError;
  // The main frame's load ended, with a page or failed (no answer, or an
  // HTTP error status).
  std::function<void(bool failed)> loadEnded;
};

// The WebBrowser ActiveX control in our own OLE container: a hidden window
// of the calling thread holds it in-place active. It runs silently (no
// script error dialogs, no prompts), runs no ActiveX controls, saves no
// downloads and opens no windows. The calling thread must have OLE
// initialised (a single-threaded apartment) and run a message loop.
class CWebBrowserHostNative {
 public:
  // Null when the control cannot be created or activated here.
  static std::unique_ptr<CWebBrowserHostNative> Create(WebBrowserEventsNative events);
  ~CWebBrowserHostNative();
  CWebBrowserHostNative(const CWebBrowserHostNative&) = delete;
  CWebBrowserHostNative& operator=(const CWebBrowserHostNative&) = delete;

  // The control's Navigate: a plain GET of `url` (8-bit text in the
  // thread's ANSI code page) in its own frame, without extra headers.
  void Navigate(const std::string& url);

  struct Parts;

 private:
  explicit CWebBrowserHostNative(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> m_parts;
};

// Whether the control has an HTML engine behind it. Without one (Wine
// without its Gecko package) it starts every navigation and then fails
// it, so it would send the request and never follow where the server
// sends the browser on.
bool WebBrowserHasHtmlEngineNative();

}  // namespace quellor
