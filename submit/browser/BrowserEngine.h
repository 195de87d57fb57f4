#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quellor {

// What a browser engine tells the control that started it. Everything
// arrives on the user-interface thread, from the main loop.
class IBrowserEvents {
 public:
  virtual ~IBrowserEvents() = default;

  // A navigation the engine decided on (the requested page itself, an HTTP
  // redirect, a script or a meta refresh, a frame, a request for a new
  // window), with its URL as 8-bit text. It goes ahead whatever the
  // handler does.
  virtual void OnBeforeNavigate(const std::string& url) = 0;
  // The engine has started; navigations are carried out at once from now on.
  virtual void OnEngineReady() {}
  // The main frame's load ended: with a page, or failed (network, TLS, HTTP).
  virtual void OnLoadEnded(bool /*failed*/) {}
  // The main frame's navigation to `url` got no HTTP answer at all: the
  // connection was refused, the name not found, TLS or a proxy failed. An
  // answer of any status is no such error. Comes before its OnLoadEnded.
  virtual void OnNavigateError(const std::string& /*url*/) {}
  // The engine is gone (it could not start, crashed or was stopped): no
  // navigation is carried out or reported any more.
  virtual void OnEngineLost() {}
};

// The one way into a browser engine. Navigations requested before the
// engine is ready are carried out once it is.
class IBrowserEngine {
 public:
  virtual ~IBrowserEngine() = default;

  // A plain GET of exactly `url` in the engine's main frame, without extra
  // headers. What follows comes back through IBrowserEvents.
  virtual void Navigate(const std::string& url) = 0;
};

using BrowserEngineFactory = std::function<std::unique_ptr<IBrowserEngine>(IBrowserEvents& events)>;

// Starts the engine that browser controls use: the installed factory's, or
// the platform's own engine when none is installed. Never fails: an engine
// that cannot start reports OnEngineLost.
std::unique_ptr<IBrowserEngine> StartBrowserEngine(IBrowserEvents& events);

// Replaces the factory (an empty one restores the platform's engine) and
// returns the one it replaces. Tests install scripted engines this way.
BrowserEngineFactory InstallBrowserEngineFactory(BrowserEngineFactory factory);

// The platform's own engine; defined by the platform's engine file.
std::unique_ptr<IBrowserEngine> StartPlatformBrowserEngine(IBrowserEvents& events);

}  // namespace quellor
