#pragma once

#include "platform/EventSink.h"
#include "platform/Wnd.h"
#include "submit/browser/BrowserEngine.h"

#include <memory>
#include <string>

namespace quellor {

// The events of the browser control, numbered by dispatch id as the
// WebBrowser control numbers them.
inline constexpr DISPID DISPID_BEFORENAVIGATE2 = 250;
// The page could not be reached at all (no HTTP answer); the URL is the
// navigation's.
inline constexpr DISPID DISPID_NAVIGATEERROR = 271;

// The submit dialog's embedded web browser control. It is bound to the
// template's browser control (DDX_Control), and that binding starts the
// engine, so the engine's start-up overlaps the player's typing; nothing of
// the engine exists before. The browser is never shown: it only carries the
// request and reports where it is sent on. Each navigation the engine
// carries out raises BeforeNavigate2 (DISPID_BEFORENAVIGATE2) with its URL
// on the dialog, through the dialog's event sink table; nothing is ever
// cancelled. A navigation that gets no HTTP answer at all raises
// NavigateError (DISPID_NAVIGATEERROR) with its URL. The engine stops with
// the window. A dialog template holds it as a control of the class
// kBrowserControlClass (res/ResourceIds.h), which the first CExplorer2 made
// registers, so a dialog with one can be created from its template.
class CExplorer2 : public CWnd, private IBrowserEvents {
 public:
  CExplorer2();
  ~CExplorer2() override;

  // The control's Navigate method: a plain GET of exactly `url` in the
  // control's own frame, without extra headers. Every navigation after the
  // first runs in a fresh engine: the one before may be stuck for good in
  // its page (a script that never returns) or have crashed, and would never
  // send the request; a fresh one sends the identical request, since an
  // engine keeps nothing between loads. Does nothing before binding and
  // after the window is gone.
  void Navigate(const std::string& url);

 protected:
  void PreSubclassWindow() override;
  void OnDestroy() override;

 private:
  void OnBeforeNavigate(const std::string& url) override;
  void OnNavigateError(const std::string& url) override;
  void OnEngineLost() override;

  std::unique_ptr<IBrowserEngine> m_engine;
  // Set once the engine has been given a navigation, or has reported its
  // loss (which may come from inside the engine's own call): the engine is
  // replaced later, in Navigate.
  bool m_engineUsed = false;
};

}  // namespace quellor
